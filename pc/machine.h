// SPDX-License-Identifier: GPL-2.0-or-later
// What the program may ask of the PC beneath it: video BIOS, VGA ports, ROM font, BIOS keyboard,
// console and the DOS exec. A host implements Machine; the libraries only call the procedures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/key_words.h"

namespace pc {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kPictureBytes = kScreenWidth * kScreenHeight;

inline constexpr uint8_t kGraphicsMode = 0x13;  // 320 x 200, 256 colours
inline constexpr uint8_t kTextMode = 0x03;      // 80 x 25 colour text

// The DAC: 256 entries of red, green and blue, six bits each.
inline constexpr int kDacEntries = 256;
inline constexpr int kDacBytes = 3 * kDacEntries;

inline constexpr uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr uint16_t kDacDataPort = 0x3C9;
inline constexpr uint16_t kInputStatusPort = 0x3DA;
inline constexpr uint8_t kRetraceBit = 0x08;

// The screen the user stands on, in words: for a host that says it beside the picture (a key
// legend, a screen reader). The program knows it; nothing could read it back from the pixels.
struct ScreenWords {
  struct Key {
    std::string_view keys;    // "Up Down", "Enter", "y"
    std::string_view action;  // what they do on this screen
  };
  std::string_view screen;    // "Main menu", "Options", "Quit? Y/N"
  std::string item;           // the highlighted item, a setting with its value; empty if none
  std::span<const Key> keys;  // the keys the screen takes
};

// The one way a machine call ends the program instead of returning: any Machine call, and so
// any routine of the libraries above, may throw it. RunVq() settles what each reason means;
// nothing between the host and it catches the stop.
struct MachineStop {
  enum class Reason : uint8_t {
    QuitRequested,   // the window was closed, or the process was asked to end
    EndOfRecording,  // a recording host reached its last frame: stop where the program stands
    NoDisplay,       // the picture cannot be shown; detail says why
    OutputFailed,    // a recording host cannot write its output; detail is the whole message
    HandedOver,      // the host runs the program chosen in this one's place (the page's game)
  };
  Reason reason;
  std::string detail;
};

// Why a program could not be run in this one's place.
struct RunFailure {
  int error = 0;  // the errno value: ENOENT missing, ENOEXEC not a program this system runs, ...
  // A line for the user: how to get the program to run, or why what would run it did not start.
  std::string advice = {};
  // What the file is, when that, not the file, is why it did not run (a DOS program, for which
  // no emulator started); empty: it is no program this system runs.
  std::string kind = {};
};

class Machine {
 public:
  virtual ~Machine() = default;

  // Interrupt 10h, AH = 0. May stop with NoDisplay.
  virtual void SetVideoMode(uint8_t mode) = 0;
  // Segment A000h: 64,000 bytes in mode 13h.
  virtual uint8_t* ScreenMemory() = 0;
  virtual void OutPort(uint16_t port, uint8_t value) = 0;
  // Reading the input status port waits for the retrace, so it may stop with QuitRequested or
  // EndOfRecording.
  virtual uint8_t InPort(uint16_t port) = 0;
  // The 8 x 8 font at F000:FA6E: row 0 to 7 of code 0 to 127, most significant bit leftmost.
  virtual uint8_t RomFontByte(uint8_t code, int row) = 0;
  // Interrupt 16h: test for a pending key (never waits), then take it.
  virtual bool KeyAvailable() = 0;
  virtual uint16_t ReadKey() = 0;
  // DOS console output; the emulated text screen and the process's standard output both get it.
  virtual void ConsoleWrite(std::string_view text) = 0;
  virtual void ConsoleClear() = 0;
  // DOS exec in place of this program. Returns only when the program cannot be started.
  virtual RunFailure RunInPlace(const std::string& path) = 0;
  // The keys a game controller's accept and back buttons type: Enter and Esc, until the program
  // asks a question that only other keys answer. The machine knows nothing of the question.
  virtual void SetAnswerKeys(uint16_t /*accept*/, uint16_t /*back*/) {}
  // After each menu step, where the screen or its highlighted item may have changed (the same
  // words come again while nothing does). Hosts that show only the picture ignore it.
  virtual void DescribeScreen(const ScreenWords& /*words*/) {}
};

// The machine the procedures below reach; a host installs itself before the program starts.
void InstallMachine(Machine* machine);
Machine& TheMachine();

inline void SetVideoMode(uint8_t mode) {
  TheMachine().SetVideoMode(mode);
}
inline uint8_t* ScreenMemory() {
  return TheMachine().ScreenMemory();
}
inline void OutPort(uint16_t port, uint8_t value) {
  TheMachine().OutPort(port, value);
}
inline uint8_t InPort(uint16_t port) {
  return TheMachine().InPort(port);
}
inline uint8_t RomFontByte(uint8_t code, int row) {
  return TheMachine().RomFontByte(code, row);
}
inline bool KeyAvailable() {
  return TheMachine().KeyAvailable();
}
inline uint16_t ReadKey() {
  return TheMachine().ReadKey();
}
inline void ConsoleWrite(std::string_view text) {
  TheMachine().ConsoleWrite(text);
}
inline void ConsoleClear() {
  TheMachine().ConsoleClear();
}
inline RunFailure RunInPlace(const std::string& path) {
  return TheMachine().RunInPlace(path);
}
inline void SetAnswerKeys(uint16_t accept, uint16_t back) {
  TheMachine().SetAnswerKeys(accept, back);
}
inline void DescribeScreen(const ScreenWords& words) {
  TheMachine().DescribeScreen(words);
}

}  // namespace pc
