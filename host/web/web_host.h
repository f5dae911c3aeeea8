// SPDX-License-Identifier: GPL-2.0-or-later
// The machine in a browser page: the canvas at each retrace, the page's keys, the browser's
// storage for the files the program writes, and time from performance.now() with asyncify sleeps
// (or the virtual clock of a scripted run).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "emu/emulated_machine.h"
#include "emu/key_script.h"
#include "emu/us_keyboard.h"
#include "host/web/page_options.h"
#include "runtime/error_finish.h"
#include "runtime/file_table.h"

namespace host::web {

// Into the program's folder, /run: the bundled files, embedded there by the link, with the
// default vq.cfg, over which the page has put the saved one if there is one. Returns an empty
// string or the failure.
std::string StageFiles();

class WebHost final : public emu::MachineEvents, public emu::TimeSource {
 public:
  explicit WebHost(PageOptions options);
  ~WebHost() override;

  emu::EmulatedMachine& Machine() { return machine_; }
  // The hooks of a run: saved files go to the browser's storage, the error stop to the canvas.
  static runtime::CommitHook SaveHook();
  runtime::KeyWaiter StopKeyWaiter();

  // TimeSource.
  int64_t NowNs() override;
  void WaitUntilNs(int64_t t_ns) override;

  // MachineEvents.
  void OnVideoMode(uint8_t mode) override;
  void OnRetraceStart(int64_t retrace) override;
  void OnConsoleWrite(std::string_view text) override;
  void OnScreenWords(const pc::ScreenWords& words) override;
  // A DOS program goes to the page's emulator (the menu ends first); any other cannot run here.
  std::optional<pc::RunFailure> RunElsewhere(const std::string& path, bool dos_program) override;

  // A keydown of the page (or a touch button): 0 not the program's, 1 queued, 2 the full-screen
  // toggle. Keys of a scripted run come from its script only.
  int KeyDown(const char* code, const char* key, bool ctrl, bool alt, emu::ShiftState shift);

  // The end, with the program's exit status: the last picture or the text screen stays, the
  // page shows what the program wrote to standard error (the error stop's message), and the
  // title says "stopped". After a hand-over the page starts the game instead.
  void Finish(int status);

 private:
  void Present();
  void ShowText();

  PageOptions options_;
  emu::VirtualTime virtual_time_;
  double origin_ms_;
  emu::EmulatedMachine machine_;
  emu::KeyScript key_script_;
  std::array<uint8_t, pc::kPictureBytes> shown_screen_{};
  std::array<uint8_t, pc::kDacBytes> shown_dac_{};
  bool shown_once_ = false;
  std::string said_;         // the screen's words as last given to the page
  std::string handed_over_;  // the game's program, once the menu has handed over to it
  std::array<uint32_t, pc::kPictureBytes> rgba_{};
};

}  // namespace host::web
