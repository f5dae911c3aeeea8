// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text screen, the console and the mode switches of the emulated machine.
#include <string>

#include "emu/text_screen.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

// Checks the text screen alone, then through the machine. The first tests write to a TextScreen
// and read back rows and cursor; the later ones go through the pc:: console and mode calls and
// look at the TestMachine's state, so that object must exist before those calls.
TEST(TextScreen, LineEndsMoveToTheStartOfTheNextRow) {
  emu::TextScreen screen;
  screen.Write("SCREEN 0\r\nPROGRAM TERMINATED...\nend");
  EXPECT_EQ(screen.Row(0), "SCREEN 0");
  EXPECT_EQ(screen.Row(1), "PROGRAM TERMINATED...");
  EXPECT_EQ(screen.Row(2), "end");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), 3);
  // A carriage return alone goes back to column 0 and erases nothing: E replaces e, and nd stays.
  screen.Write("\rE");
  EXPECT_EQ(screen.Row(2), "End");
}

TEST(TextScreen, LongLinesWrapAtColumn80) {
  emu::TextScreen screen;
  std::string line(80, 'a');
  line += 'b';
  screen.Write(line);
  EXPECT_EQ(screen.Row(0), std::string(80, 'a'));
  EXPECT_EQ(screen.Row(1), "b");
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreen, ScrollsUpAtTheBottom) {
  emu::TextScreen screen;
  // The line end after L24 scrolls the 25 rows once and that after L25 again, so L0 and L1 are
  // gone and the bottom row is empty.
  for (int i = 0; i < 26; ++i) {
    std::string line = "L";
    line += std::to_string(i);
    line += '\n';
    screen.Write(line);
  }
  EXPECT_EQ(screen.Row(0), "L2");
  EXPECT_EQ(screen.Row(23), "L25");
  EXPECT_EQ(screen.Row(24), "");
  EXPECT_EQ(screen.CursorRow(), 24);
  screen.Clear();
  EXPECT_EQ(screen.Row(0), "");
  EXPECT_EQ(screen.CursorRow(), 0);
}

TEST(EmulatedConsole, WritesToTheTextScreenAndStandardOutput) {
  testing_support::TestMachine test;
  pc::ConsoleWrite("hidden\n");
  EXPECT_EQ(test.machine.Text().Row(0), "hidden");
  test.machine.EchoConsoleToStdout(true);
  ::testing::internal::CaptureStdout();
  pc::ConsoleWrite("SCREEN 0\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "SCREEN 0\n");
  // The echo is an addition: the text still reaches the screen, below the earlier line.
  EXPECT_EQ(test.machine.Text().Row(1), "SCREEN 0");
  pc::ConsoleClear();
  EXPECT_EQ(test.machine.Text().Row(0), "");
}

TEST(EmulatedModes, ModeSetClearsScreenMemoryAndTextModeClearsTheText) {
  testing_support::TestMachine test;
  EXPECT_EQ(test.machine.VideoMode(), pc::kTextMode);
  pc::ConsoleWrite("before\n");
  pc::SetVideoMode(pc::kGraphicsMode);
  EXPECT_EQ(test.machine.VideoMode(), pc::kGraphicsMode);
  // Marks at both ends of the picture, so a clear that stops short would leave one behind.
  pc::ScreenMemory()[0] = 7;
  pc::ScreenMemory()[pc::kPictureBytes - 1] = 9;
  EXPECT_EQ(test.machine.Screen()[pc::kPictureBytes - 1], 9);
  pc::SetVideoMode(pc::kTextMode);
  EXPECT_EQ(test.machine.VideoMode(), pc::kTextMode);
  EXPECT_EQ(test.machine.Text().Row(0), "");
  pc::SetVideoMode(pc::kGraphicsMode);
  EXPECT_EQ(test.machine.Screen()[0], 0);
  EXPECT_EQ(test.machine.Screen()[pc::kPictureBytes - 1], 0);
}

}  // namespace
