// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program through the recorder: start-up, the glide, every screen, both ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/menu_rectangles.h"
#include "frontend/state.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::CountDumps;
using recorder_child::Dump;
using recorder_child::LoadDump;
using recorder_child::Outcome;
using testing_support::ReadFile;
using testing_support::WriteFile;

const std::string kDefaultCfg = " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";

// Two 2 x 2 sprites in colours of their own, so that nothing else on screen shares them.
std::string TwoSpriteSheet() {
  return testing_support::SheetFile({16, 2, 0xFAFA, 0xFAFA, 16, 2, 0xFBFB, 0xFBFB});
}

// Red 63 everywhere, so that a fade to black shows in every entry.
std::string TestPalette() {
  std::string pal;
  for (int k = 0; k < 256; ++k) {
    pal += static_cast<char>(63);
    pal += static_cast<char>(k % 64);
    pal += static_cast<char>(32);
  }
  return pal;
}

// Where the outermost outline (colour 11, one pixel inside the corners) stands in a picture.
std::optional<frontend::Corners> FrameCorners(const Dump& d) {
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (d.At(x, y) != 11) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return frontend::Corners{static_cast<int16_t>(left - 1), static_cast<int16_t>(top - 1),
                           static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1)};
}

// Whether any pixel of rows y to y + 7 between columns x1 and x2 has a colour of [lo, hi].
bool HasColourIn(const Dump& d, int x1, int x2, int y, int lo, int hi) {
  for (int row = y; row < y + 8 && row < 200; ++row) {
    for (int x = x1; x <= x2; ++x) {
      if (d.At(x, row) >= lo && d.At(x, row) <= hi) return true;
    }
  }
  return false;
}

class MenuEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.path() / "logo.gfx", TwoSpriteSheet());
    WriteFile(dir_.path() / "Pal1.Pal", TestPalette());
    WriteFile(dir_.path() / "vq.cfg", kDefaultCfg);
  }
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--dump", "d"});
    return recorder_child::RunRecorder(dir_.path(), args);
  }
  Dump At(int retrace) { return LoadDump(dir_.path() / "d", retrace); }
  static std::string Key(int retrace, const std::string& name) {
    return std::to_string(retrace) + ":" + name;
  }

  testing_support::ScratchDir dir_;
};

TEST_F(MenuEndToEnd, FirstPictureIsBlackThenTheMenuStandsAtRest) {
  auto r = Run({"--frames", "5"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(CountDumps(dir_.path() / "d"), 5);
  // Retrace 1 is the start-up fade's; the first pass shows the still empty FrameBuffer.
  for (int retrace : {1, 2}) {
    Dump d = At(retrace);
    ASSERT_TRUE(d.valid);
    EXPECT_TRUE(std::all_of(d.screen.begin(), d.screen.end(), [](uint8_t p) { return p == 0; }));
  }
  Dump second = At(2);
  EXPECT_EQ(std::string(second.dac.begin(), second.dac.end()), TestPalette());
  Dump rest = At(3);
  EXPECT_EQ(FrameCorners(rest), frontend::kMenuRectangle);
  EXPECT_EQ(rest.At(105, 10), 250);   // sprite 1
  EXPECT_EQ(rest.At(271, 185), 251);  // sprite 2
  // The items in their gradient, "Load player" (y 75) outside the highlight.
  EXPECT_TRUE(HasColourIn(rest, 121, 208, 75, 200, 207));
  EXPECT_TRUE(HasColourIn(rest, 121, 160, 120, 200, 207));
  EXPECT_FALSE(HasColourIn(rest, 121, 208, 60, 200, 207));  // blended by the highlight
}

// Where the frame rests, as numbers and not as the program's own constants: a rectangle moved by
// one pixel moves the picture, and this is where that shows.
TEST_F(MenuEndToEnd, FrameRestsAtItsFourPlaces) {
  struct Case {
    const char* screen;
    std::vector<std::string> keys;
    frontend::Corners corners;  // the outermost outline's corners, one pixel outside it
  };
  const Case cases[] = {
      {"main menu", {}, {60, 40, 260, 160}},
      {"Options", {Key(3, "down"), Key(4, "down"), Key(5, "enter")}, {20, 40, 300, 190}},
      {"About", {Key(3, "up"), Key(4, "up"), Key(5, "enter")}, {20, 40, 290, 180}},
      {"Quit?", {Key(3, "esc")}, {100, 80, 220, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    std::vector<std::string> args = {"--frames", "80"};
    for (const std::string& key : c.keys) args.insert(args.end(), {"--key", key});
    auto r = Run(args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(FrameCorners(At(80)), c.corners);
  }
}

TEST_F(MenuEndToEnd, FrameGlidesFortyFramesToOptionsWithKeysWaitingMeanwhile) {
  // Down twice, Enter: Options opens; two more downs are pressed while the frame glides.
  auto r = Run({"--frames", "60", "--key", Key(3, "down"), "--key", Key(4, "down"), "--key",
                Key(5, "enter"), "--key", Key(10, "down"), "--key", Key(11, "down")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The key pending at retrace 5 is read in the pass that waits on it; its picture is retrace 6.
  std::vector<frontend::Corners> boxes;
  int first_rest = -1;
  for (int retrace = 6; retrace <= 60; ++retrace) {
    auto box = FrameCorners(At(retrace));
    ASSERT_TRUE(box.has_value()) << retrace;
    boxes.push_back(*box);
    if (first_rest < 0 && *box == frontend::kOptionsRectangle) first_rest = retrace;
  }
  EXPECT_EQ(boxes.front(), frontend::kMenuRectangle);
  // The next picture shows the first step of the glide; 40 steps in all.
  EXPECT_EQ(At(7).valid, true);
  EXPECT_EQ(FrameCorners(At(7)), (frontend::Corners{59, 40, 261, 161}));
  EXPECT_EQ(first_rest, 7 + 39);
  // The Options texts appear in the first picture at rest, not before.
  EXPECT_FALSE(HasColourIn(At(first_rest - 1), 41, 64, 60, 35, 42));
  EXPECT_TRUE(HasColourIn(At(first_rest), 41, 64, 60, 35, 42));
  // The waiting downs are read one per frame: the highlight moves from row 1 to 2 to 3.
  auto highlighted_row = [&](const Dump& d) {
    for (int row = 1; row <= 5; ++row) {
      uint8_t p = d.At(36 + 3, 20 * row + 69);
      if (p >= 32 && p <= 47) return row;
    }
    return 0;
  };
  EXPECT_EQ(highlighted_row(At(first_rest)), 1);
  EXPECT_EQ(highlighted_row(At(first_rest + 1)), 2);
  EXPECT_EQ(highlighted_row(At(first_rest + 2)), 3);
  EXPECT_EQ(highlighted_row(At(first_rest + 3)), 3);
}

TEST_F(MenuEndToEnd, QuitRectangleTakesFiftyFrames) {
  auto r = Run({"--frames", "70", "--key", Key(3, "esc")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(FrameCorners(At(4)), frontend::kMenuRectangle);
  EXPECT_EQ(FrameCorners(At(5)), (frontend::Corners{61, 41, 259, 159}));
  EXPECT_NE(FrameCorners(At(5 + 48)), frontend::kQuitRectangle);
  EXPECT_EQ(FrameCorners(At(5 + 49)), frontend::kQuitRectangle);
  EXPECT_TRUE(HasColourIn(At(5 + 49), 121, 192, 92, 200, 207));  // "Quit? Y/N"
}

TEST_F(MenuEndToEnd, OptionsShowsFileValuesOnceThenClampsAndEscSavesThem) {
  WriteFile(dir_.path() / "vq.cfg", " 500 \r\n 5 \r\n 300 \r\n -7 \r\n 2000 \r\n");
  auto r = Run({"--frames", "60", "--key", Key(3, "up"), "--key", Key(4, "up"), "--key",
                Key(5, "up"), "--key", Key(6, "enter"), "--key", Key(50, "esc")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const int first_rest = 7 + 40;  // Enter read in the pass of retrace 6, 40 steps to rest
  ASSERT_EQ(FrameCorners(At(first_rest)), frontend::kOptionsRectangle);
  // Stars 500 reaches past the left edge, outside the frame; clamped to 200 it ends at 40.
  EXPECT_TRUE(HasColourIn(At(first_rest), 5, 12, 90, 16, 31));
  EXPECT_FALSE(HasColourIn(At(first_rest + 1), 5, 12, 90, 16, 31));
  EXPECT_EQ(ReadFile(dir_.path() / "vq.cfg"), " 200 \r\n 12 \r\n 100 \r\n 0 \r\n 2000 \r\n");
}

TEST_F(MenuEndToEnd, LeavingOptionsWithoutChangesStillSaves) {
  WriteFile(dir_.path() / "vq.cfg", "100,60,50,2400,960");
  auto r = Run({"--frames", "60", "--key", Key(3, "up"), "--key", Key(4, "up"), "--key",
                Key(5, "up"), "--key", Key(6, "enter"), "--key", Key(50, "esc")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir_.path() / "vq.cfg"), kDefaultCfg);
}

TEST_F(MenuEndToEnd, AboutStopsAtOneAndNinety) {
  // Enter About (item 4), press up once, then down 100 times, then up 45 times.
  std::vector<std::string> args = {"--frames", "260",        "--key", Key(3, "up"),
                                   "--key",    Key(4, "up"), "--key", Key(5, "enter"),
                                   "--key",    Key(50, "up")};
  for (int i = 0; i < 100; ++i) args.insert(args.end(), {"--key", Key(52 + i, "down")});
  for (int i = 0; i < 45; ++i) args.insert(args.end(), {"--key", Key(160 + i, "up")});
  auto r = Run(args);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  ASSERT_EQ(FrameCorners(At(46)), frontend::kAboutRectangle);
  // After the up at the top, line 1 still stands in the first place (y 52).
  EXPECT_TRUE(HasColourIn(At(52), 41, 200, 52, 200, 207));
  // At 90 all ten lines are empty.
  for (int place = 0; place < 10; ++place) {
    EXPECT_FALSE(HasColourIn(At(158), 31, 280, 52 + 12 * place, 200, 207)) << place;
  }
  // 45 lines up from 90 is 45: the rule of line 46 stands in the second place (y 64).
  EXPECT_TRUE(HasColourIn(At(250), 41, 280, 64, 200, 207));
}

TEST_F(MenuEndToEnd, QuitFadesThePreviousPictureThenEndsNormally) {
  auto r = Run({"--frames", "200", "--key", Key(3, "esc"), "--key", Key(60, "y")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "SCREEN 0\nPROGRAM TERMINATED...\n");
  // "y" is read in the pass of retrace 60; the 40 fade steps are retraces 61 to 100.
  const int last = CountDumps(dir_.path() / "d");
  EXPECT_EQ(last, 100);
  Dump before = At(60);
  for (int retrace = 61; retrace <= 100; ++retrace) {
    EXPECT_EQ(At(retrace).screen, before.screen) << retrace;
  }
  // The palette is written just after each wait, so retrace n shows step n - 61.
  EXPECT_EQ(At(62).dac[0], 61);  // 63 - 63/40 = 61.43
  EXPECT_EQ(At(61).dac[0], 63);
  EXPECT_EQ(At(100).dac[0], 2);  // after the 39th step 1.575 is left; the 40th is never shown
}

TEST_F(MenuEndToEnd, QuitQuestionIgnoresCapitalsAndEsc) {
  auto r = Run({"--frames", "80", "--key", Key(3, "esc"), "--key", Key(60, "Y"), "--key",
                Key(61, "N"), "--key", Key(62, "esc")});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(FrameCorners(At(80)), frontend::kQuitRectangle);
  EXPECT_EQ(At(80).dac, At(10).dac);
}

TEST_F(MenuEndToEnd, NewPlayerRunsTheGameInPlace) {
  // A program of this system's own, which says where it started and ends with 7.
  std::filesystem::copy_file(recorder_child::ProgramOfBuild("child_probe"), dir_.path() / "vq.EXE");
  auto r = Run({"--frames", "100", "--key", Key(3, "enter")});
  EXPECT_EQ(r.exit_status, 7) << r.err;
  EXPECT_EQ(r.out, "game started in " + dir_.path().filename().string() + "\n");
  // Enter is read in the pass that waits on retrace 4; the 25 fade steps wait on 5 to 29.
  EXPECT_EQ(CountDumps(dir_.path() / "d"), 29);
  const auto& dac = At(29).dac;
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v <= 3; }));
}

// Missing, or there but another system's program (executable bit set): each its own stop, and a
// note naming the file and the folder. (A DOS program goes to an emulator: game_handover_test.)
TEST_F(MenuEndToEnd, NewPlayerWithoutARunnableGameIsAnErrorStop) {
  struct Case {
    std::optional<std::string> game;  // none: no vq.EXE
    const char* stop;
    const char* note;
  };
  const Case cases[] = {
      {std::nullopt, "File not found", "no such file"},
      {recorder_child::ProgramOfAnotherSystem(), "Bad file mode",
       "the game cannot run on this system (not a program for it)"},
  };
  const std::string folder = testing_support::ShownPath(std::filesystem::canonical(dir_.path()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    std::filesystem::remove(dir_.path() / "vq.EXE");
    if (c.game) {
      WriteFile(dir_.path() / "vq.EXE", *c.game);
      std::filesystem::permissions(dir_.path() / "vq.EXE", std::filesystem::perms(0755));
    }
    auto r = Run({"--frames", "100", "--key", Key(3, "enter")});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err.find(std::string("\n") + c.stop + " in module RUNVQ    at address "), 0u)
        << r.err;
    EXPECT_NE(r.err.find("\nrunvq-record: vq.EXE in " + folder + ": " + c.note + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
