// SPDX-License-Identifier: GPL-2.0-or-later
// One emulated VGA + BIOS: screen memory, DAC, retrace timing, keyboard buffer, text screen.
// Every host (window, recorder, tests) runs the program on this machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "emu/dac.h"
#include "emu/keyboard_buffer.h"
#include "emu/retrace_timing.h"
#include "emu/text_screen.h"
#include "pc/machine.h"

namespace emu {

struct PortAccess {
  enum class Direction : uint8_t { In, Out };
  Direction direction;
  uint16_t port;
  uint8_t value;
  bool operator==(const PortAccess&) const = default;
};

// What a host hears from the machine.
class MachineEvents {
 public:
  virtual ~MachineEvents() = default;
  virtual void OnVideoMode(uint8_t /*mode*/) {}
  // A retrace has begun and a status read has seen it: the moment the display scans out.
  // retrace counts from 1.
  virtual void OnRetraceStart(int64_t /*retrace*/) {}
  virtual void OnConsoleWrite(std::string_view /*text*/) {}
  // Just before the process is replaced by another program.
  virtual void BeforeRunInPlace() {}
  // A host that starts programs its own way (the page has no exec, and hands a DOS program to
  // the emulator it ships) takes the program found at path here: it returns why the program
  // cannot run, or ends this one with MachineStop::Reason::HandedOver. Nothing: exec as usual.
  virtual std::optional<pc::RunFailure> RunElsewhere(const std::string& /*path*/,
                                                     bool /*dos_program*/) {
    return std::nullopt;
  }
  // Whether the program is shown full screen now: a game runner opens so too.
  virtual bool ShownFullScreen() const { return false; }
  // The game runner about to start, and why it was taken (for --verbose).
  virtual void OnGameRunner(std::string_view /*why*/) {}
  // The program's words for its screen (pc::Machine::DescribeScreen), passed on as they come.
  virtual void OnScreenWords(const pc::ScreenWords& /*words*/) {}
};

class EmulatedMachine final : public pc::Machine {
 public:
  EmulatedMachine(TimeSource& time, MachineEvents* events = nullptr);

  void SetVideoMode(uint8_t mode) override;
  uint8_t* ScreenMemory() override { return screen_.data(); }
  void OutPort(uint16_t port, uint8_t value) override;
  uint8_t InPort(uint16_t port) override;
  uint8_t RomFontByte(uint8_t code, int row) override;
  bool KeyAvailable() override { return !keyboard_.Empty(); }
  uint16_t ReadKey() override { return keyboard_.Pop(); }
  void ConsoleWrite(std::string_view text) override;
  void ConsoleClear() override { text_screen_.Clear(); }
  pc::RunFailure RunInPlace(const std::string& path) override;
  void SetAnswerKeys(uint16_t accept, uint16_t back) override {
    accept_key_ = accept;
    back_key_ = back;
  }
  void DescribeScreen(const pc::ScreenWords& words) override {
    if (events_ != nullptr) events_->OnScreenWords(words);
  }

  // Host side.
  KeyboardBuffer& Keyboard() { return keyboard_; }
  const Dac& DacState() const { return dac_; }
  const std::array<uint8_t, pc::kPictureBytes>& Screen() const { return screen_; }
  const TextScreen& Text() const { return text_screen_; }
  // The host writes the error stop's text here, past the console (and standard output).
  TextScreen& Text() { return text_screen_; }
  uint8_t VideoMode() const { return mode_; }
  uint16_t AcceptKey() const { return accept_key_; }
  uint16_t BackKey() const { return back_key_; }
  int64_t RetraceCount() const { return retraces_; }
  void SetEvents(MachineEvents* events) { events_ = events; }
  // The command of the DOS PC emulator for a DOS game (see ChooseGameRunner); empty: the first
  // emulator found.
  void SetGameRunner(std::string command) { game_runner_ = std::move(command); }
  // Whether console output also goes to the process's standard output (tests turn it off).
  void EchoConsoleToStdout(bool echo) { echo_console_ = echo; }

  // The port log for tests: off until enabled.
  void LogPorts(bool enabled) { log_ports_ = enabled; }
  const std::vector<PortAccess>& PortLog() const { return port_log_; }
  void ClearPortLog() { port_log_.clear(); }

 private:
  uint8_t ReadInputStatus();
  // Everything before this process becomes another program, then the exec; returns its errno.
  int BecomeProgram(const std::string& path, const std::vector<std::string>& args);
  pc::RunFailure HandToDosEmulator(const std::string& path);
  void Log(PortAccess::Direction direction, uint16_t port, uint8_t value);

  TimeSource& time_;
  MachineEvents* events_;
  std::array<uint8_t, pc::kPictureBytes> screen_{};
  Dac dac_;
  KeyboardBuffer keyboard_;
  TextScreen text_screen_;
  uint8_t mode_ = pc::kTextMode;
  uint16_t accept_key_ = pc::kKeyEnter;
  uint16_t back_key_ = pc::kKeyEsc;
  // The retrace bit the last status read returned; it starts as if read during a retrace, so
  // that the first wait counts as retrace 1 whenever it starts.
  bool last_retrace_bit_ = true;
  int64_t retraces_ = 0;
  bool echo_console_ = true;
  bool log_ports_ = false;
  std::string game_runner_;
  std::vector<PortAccess> port_log_;
};

}  // namespace emu
