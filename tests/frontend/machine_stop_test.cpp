// SPDX-License-Identifier: GPL-2.0-or-later
// Every way a machine call can end the program, as RunVq settles it: status, screen and message.
#include <gtest/gtest.h>

#include <string>

#include "emu/emulated_machine.h"
#include "frontend/program.h"
#include "frontend/state.h"
#include "pc/machine.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using Reason = pc::MachineStop::Reason;

// A host that stops the program with one reason: at the switch to mode 13h (as a window that
// cannot open does) or when retrace 5 begins (as a closed window or a frame limit does).
class StoppingHost final : public emu::MachineEvents {
 public:
  StoppingHost(Reason reason, bool at_mode_switch)
      : reason_(reason), at_mode_switch_(at_mode_switch) {
    machine_.EchoConsoleToStdout(false);
  }
  void OnVideoMode(uint8_t mode) override {
    if (at_mode_switch_ && mode == pc::kGraphicsMode) throw pc::MachineStop{reason_, "no X"};
  }
  void OnRetraceStart(int64_t retrace) override {
    if (!at_mode_switch_ && retrace == 5) throw pc::MachineStop{reason_, "cannot write 5.bin"};
  }
  emu::EmulatedMachine& Machine() { return machine_; }

 private:
  Reason reason_;
  bool at_mode_switch_;
  emu::VirtualTime time_;
  emu::EmulatedMachine machine_{time_, this};
};

class MachineStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::WriteFile(dir_.path() / "logo.gfx",
                               testing_support::SheetFile({16, 1, 0x0101, 16, 1, 0x0202}));
    testing_support::WriteFile(dir_.path() / "Pal1.Pal", std::string(pc::kDacBytes, '\x20'));
    testing_support::WriteFile(dir_.path() / "vq.cfg", "100,60,50,2400,960");
  }
  void TearDown() override { frontend::ResetToProgramStart(); }

  testing_support::ScratchDir dir_;
};

TEST_F(MachineStopTest, EachReasonEndsAsItMeans) {
  struct Case {
    const char* name;
    Reason reason;
    bool at_mode_switch;
    int want_status;
    uint8_t want_mode;
    const char* want_first_row;  // of the text screen
    const char* want_err;
  } cases[] = {
      // As the normal end: text mode and the two lines.
      {"quit", Reason::QuitRequested, false, 0, pc::kTextMode, "SCREEN 0", ""},
      // Where the program stands: still in mode 13h, no shut-down.
      {"end of recording", Reason::EndOfRecording, false, 0, pc::kGraphicsMode, "", ""},
      {"no display", Reason::NoDisplay, true, 1, pc::kGraphicsMode, "",
       "runvq: cannot open a window: no X\n"},
      // Where the program stands, but the recording is not whole: the host's message.
      {"output failed", Reason::OutputFailed, false, 1, pc::kGraphicsMode, "",
       "cannot write 5.bin\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoppingHost host(c.reason, c.at_mode_switch);
    testing::internal::CaptureStderr();
    const int status = frontend::RunVqOn(host.Machine());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.want_err);
    EXPECT_EQ(status, c.want_status);
    EXPECT_EQ(host.Machine().VideoMode(), c.want_mode);
    EXPECT_EQ(host.Machine().Text().Row(0), c.want_first_row);
    EXPECT_EQ(host.Machine().Text().Row(1), c.want_first_row[0] ? "PROGRAM TERMINATED..." : "");
    frontend::ResetToProgramStart();
  }
}

TEST_F(MachineStopTest, ErrorStopEndsWithItsMessageAndStatusOne) {
  std::filesystem::remove(dir_.path() / "logo.gfx");
  StoppingHost host(Reason::EndOfRecording, false);
  testing::internal::CaptureStderr();
  const int status = frontend::RunVqOn(host.Machine());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("File not found in module RUNVQ"), std::string::npos) << err;
}

}  // namespace
