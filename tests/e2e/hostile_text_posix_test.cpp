// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (an argument, a folder's name, the game runner's command) reaches the terminal
// and the window only with its control bytes written out: a message that quotes it cannot retitle
// the terminal, move its cursor or clear it, whichever message it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using testing_support::WriteFile;

// A title change, a bell, the 8-bit CSI raw and as UTF-8, a carriage return and a DEL: what a
// terminal acts on.
const std::string kHostile =
    "\x1B]0;owned\x07\x9B"
    "2J\xC2\x9B"
    "2J\r\x7F";

// The first byte of standard error that a terminal would take for a control, or npos.
size_t FirstControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return i;
    if (c == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<uint8_t>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return i;  // U+0080 to U+009F
    }
  }
  return std::string::npos;
}

// A DOS program by its header: one page of 64 bytes, of which the header is two paragraphs.
std::string DosProgram() {
  std::string bytes(64, '\0');
  bytes.replace(0, 2, "MZ");
  bytes[2] = 64;  // bytes in the last page
  bytes[4] = 1;   // pages
  bytes[8] = 2;   // header paragraphs
  return bytes;
}

struct Case {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int status;
  bool start_up_files = false;  // the bundled files beside it, and a DOS vq.EXE
  bool quotes_it = true;        // the message names the text (--frames says only the range)
};

TEST(HostileText, EveryMessageShowsItWithItsControlBytesWrittenOut) {
  const std::string hostile = kHostile;
  const Case cases[] = {
      {"runvq: an unknown option", "runvq", {"--x" + hostile}, 2},
      {"runvq: --size", "runvq", {"--size", hostile}, 2},
      {"runvq: --display", "runvq", {"--display", hostile}, 2},
      {"runvq: --vsync", "runvq", {"--vsync", hostile}, 2},
      {"runvq: an unclosed quote in --game-runner", "runvq", {"--game-runner", "'" + hostile}, 2},
      {"runvq: an argument", "runvq", {hostile}, 2},
      {"runvq: --scale=", "runvq", {"--scale=" + hostile}, 2},
      {"runvq-record: an unknown option", "runvq-record", {"--" + hostile}, 2},
      {"runvq-record: a bad key", "runvq-record", {"--key", "1:" + hostile}, 2},
      {"runvq-record: --frames", "runvq-record", {"--frames", hostile}, 2, false, false},
      {"runvq-record: an argument", "runvq-record", {hostile}, 2},
      {"runvq-record: --game-runner", "runvq-record", {"--game-runner", "\"" + hostile}, 2},
      {"the error stop's file line", "runvq-record", {"--frames", "5"}, 1},
      {"the game runner's line",
       "runvq-record",
       {"--frames", "40", "--key", "3:enter", "--game-runner", "./" + hostile + "emu {exe}"},
       1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = recorder_child::ProgramOfBuild(c.program);
    if (!std::filesystem::exists(program)) continue;  // runvq: built without SDL
    testing_support::ScratchDir scratch;
    // The folder's own name is outside text too: the error stop names it.
    const std::filesystem::path dir = scratch.path() / ("in" + hostile);
    std::filesystem::create_directory(dir);
    if (c.start_up_files) {
      WriteFile(dir / "vq.cfg", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
      WriteFile(dir / "logo.gfx",
                testing_support::SheetFile({16, 2, 0xFAFA, 0xFAFA, 16, 2, 0xFBFB, 0xFBFB}));
      WriteFile(dir / "Pal1.Pal", std::string(768, '\x10'));
      WriteFile(dir / "vq.EXE", DosProgram());
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() / "config").c_str(), 1);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--dir=" + dir.string());
    const Outcome run = recorder_child::RunProgram(dir, program, args);
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    EXPECT_EQ(FirstControl(run.err), std::string::npos) << run.err;
    EXPECT_EQ(FirstControl(run.out), std::string::npos) << run.out;
    // It is named all the same, written out.
    if (c.quotes_it) {
      EXPECT_NE(run.err.find("\\x1B]0;owned\\x07"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
