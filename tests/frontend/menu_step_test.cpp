// SPDX-License-Identifier: GPL-2.0-or-later
// The menu's steps on the front end's state: keys, screens, targets, clamps and bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "emu/keyboard_buffer.h"
#include "frontend/credits.h"
#include "frontend/menu.h"
#include "frontend/menu_rectangles.h"
#include "frontend/program.h"
#include "frontend/state.h"
#include "pc/key_words.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::TestMachine;

// Drives the menu one step at a time on the global frontend::state: a test sets the screen,
// selection, box and settings, queues a key in the emulated keyboard, calls MenuStep and checks
// the state, the queue and the FrameBuffer. A step does its work when MenuBox.current equals
// MenuBox.target, so tests put both on the same rectangle first. The state is shared by all cases
// of a test, so the table-driven tests of MenuStep call SetUp again for each case. The last test
// checks the credits table alone and needs no machine.
constexpr uint16_t kUpKey = pc::ExtendedKey(72);
constexpr uint16_t kDownKey = pc::ExtendedKey(80);
constexpr uint16_t kLeftKey = pc::ExtendedKey(75);
constexpr uint16_t kRightKey = pc::ExtendedKey(77);
// The high byte is the scan code and the low byte the character: 0x1C0D carries 0x0D, which
// ReadMenuKey returns as "\r", and 0x011B carries 0x1B.
constexpr uint16_t kEnterKey = 0x1C0D;
constexpr uint16_t kEscKey = 0x011B;
// The cast through uint8_t keeps a char above 127 from widening to a negative number where char is
// signed.
constexpr uint16_t Char(char c) {
  return pc::CharacterKey(static_cast<uint8_t>(c));
}

class MenuStepTest : public ::testing::Test {
 protected:
  // Tests also call this between cases. The reset has to come first, or it would undo the values
  // set below it. The box is left at rest so that a MenuStep right after it reads a key; tests of
  // a glide or of another screen override the fields afterwards.
  void SetUp() override {
    frontend::ResetToProgramStart();
    frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kMenuRectangle;
    frontend::state.mainSelection = 1;
    frontend::state.Settings = {100, 60, 50, 2400, 960};
  }
  void Press(uint16_t key) { test_machine_.machine.Keyboard().Push(key); }
  int Pending() { return test_machine_.machine.Keyboard().Count(); }
  // The first column of row y that the step changed, or -1.
  int FirstMarkedColumn(int y) {
    for (int x = 0; x < 320; ++x) {
      if (frontend::state.FrameBuffer[static_cast<size_t>(y * 320 + x)] != 0) return x;
    }
    return -1;
  }

  TestMachine test_machine_;
};

// One pixel is enough to count as gliding: x1 is 61 where the target has 60. The key has to stay
// queued, so that a press made during a glide is answered by the first step at rest instead of
// being lost.
TEST_F(MenuStepTest, GlidingFrameReadsNoKeyAndDrawsNothing) {
  frontend::state.MenuBox.current = {61, 40, 260, 160};
  Press(kDownKey);
  frontend::MenuStep();
  EXPECT_EQ(Pending(), 1);
  EXPECT_EQ(frontend::state.mainSelection, 1);
  EXPECT_TRUE(std::all_of(frontend::state.FrameBuffer.begin(), frontend::state.FrameBuffer.end(),
                          [](uint8_t p) { return p == 0; }));
}

// An extended key reads as its scan code alone, so it cannot be told from the character with the
// same number: Up (72) gives the same string as a capital H, and extended key 59 gives ";". The
// menu tests below rely on this when they use H, P, K and M as arrows. An empty queue gives an
// empty string and does not wait.
TEST_F(MenuStepTest, KeyIsTheLastCharacterOfThePress) {
  struct Case {
    uint16_t word;
    std::string key;
  } cases[] = {
      {kUpKey, std::string(1, char{72})},
      {Char('H'), "H"},
      {kEnterKey, "\r"},
      {kEscKey, "\x1b"},
      {Char('y'), "y"},
      {pc::ExtendedKey(59), ";"},
  };
  for (const Case& c : cases) {
    Press(c.word);
    EXPECT_EQ(frontend::ReadMenuKey(), c.key) << c.word;
  }
  EXPECT_EQ(frontend::ReadMenuKey(), "");
}

// The selection wraps at both ends, 1 up to 5 and 5 down to 1. Capital H and P act as Up and Down,
// while small h is read and ignored. Enter and Esc move the box's target at once but keep
// mainSelection, so the way back finds the same item. Options and About start with subSelection 1;
// the new player and load player screens keep the main menu's rectangle, so no glide follows.
TEST_F(MenuStepTest, MainMenuKeys) {
  struct Case {
    int16_t selection;
    uint16_t key;
    int16_t want_selection;
    frontend::MenuScreen want_screen;
    frontend::Corners want_target;
    int16_t want_sub;
  } cases[] = {
      {1, kUpKey, 5, frontend::MenuScreen::MainMenu, frontend::kMenuRectangle, 0},
      {5, kDownKey, 1, frontend::MenuScreen::MainMenu, frontend::kMenuRectangle, 0},
      {3, Char('H'), 2, frontend::MenuScreen::MainMenu, frontend::kMenuRectangle, 0},
      {3, Char('P'), 4, frontend::MenuScreen::MainMenu, frontend::kMenuRectangle, 0},
      {2, Char('h'), 2, frontend::MenuScreen::MainMenu, frontend::kMenuRectangle, 0},
      {1, kEnterKey, 1, frontend::MenuScreen::NewPlayer, frontend::kMenuRectangle, 0},
      {2, kEnterKey, 2, frontend::MenuScreen::LoadPlayer, frontend::kMenuRectangle, 0},
      {3, kEnterKey, 3, frontend::MenuScreen::Options, frontend::kOptionsRectangle, 1},
      {4, kEnterKey, 4, frontend::MenuScreen::About, frontend::kAboutRectangle, 1},
      {5, kEnterKey, 5, frontend::MenuScreen::QuitQuestion, frontend::kQuitRectangle, 0},
      {2, kEscKey, 2, frontend::MenuScreen::QuitQuestion, frontend::kQuitRectangle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selection " + std::to_string(c.selection) + " key " + std::to_string(c.key));
    SetUp();
    frontend::state.mainSelection = c.selection;
    Press(c.key);
    frontend::MenuStep();
    EXPECT_EQ(frontend::state.mainSelection, c.want_selection);
    EXPECT_EQ(frontend::state.screen, c.want_screen);
    EXPECT_EQ(frontend::state.MenuBox.target, c.want_target);
    EXPECT_EQ(frontend::state.subSelection, c.want_sub);
    EXPECT_EQ(Pending(), 0);
  }
}

// Items are 15 rows apart and a highlight is 11 rows high: item 1 has rows 59 to 69, item 5 rows
// 119 to 129. The pixels checked are two opposite ends inside the highlight and its neighbours
// above, below and to the left. SetUp has to run per item, or the previous highlight would still
// be in the picture.
TEST_F(MenuStepTest, HighlightCoversTheSelectedItem) {
  for (int16_t selection = 1; selection <= 5; ++selection) {
    SetUp();
    frontend::state.mainSelection = selection;
    frontend::MenuStep();
    // An empty picture blended with colour 25 becomes 20 under the highlight only.
    const int top = 15 * selection + 44;
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>(top * 320 + 100)], 20);
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>((top + 10) * 320 + 220)], 20);
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>((top - 1) * 320 + 100)], 0);
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>((top + 11) * 320 + 100)], 0);
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>(top * 320 + 99)], 0);
  }
}

// The key is taken from the queue but not obeyed: Down would have moved the main menu's selection
// from 2 to 3, yet it stays 2 after the step has returned to the main menu.
TEST_F(MenuStepTest, LoadPlayerLosesOneKeyAndDrawsNothing) {
  frontend::state.screen = frontend::MenuScreen::LoadPlayer;
  frontend::state.mainSelection = 2;
  Press(kDownKey);
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.screen, frontend::MenuScreen::MainMenu);
  EXPECT_EQ(frontend::state.mainSelection, 2);
  EXPECT_EQ(Pending(), 0);
  EXPECT_TRUE(std::all_of(frontend::state.FrameBuffer.begin(), frontend::state.FrameBuffer.end(),
                          [](uint8_t p) { return p == 0; }));
}

// The box rests on the main menu's rectangle in this first part; the step runs all the same, since
// what counts is that current equals target.
TEST_F(MenuStepTest, OptionsRowsWrapAndKeysChangeTheRowsSetting) {
  frontend::state.screen = frontend::MenuScreen::Options;
  frontend::state.subSelection = 1;
  Press(kUpKey);
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.subSelection, 5);
  Press(kDownKey);
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.subSelection, 1);

  // Rows do not follow the order of the record's fields: row 2 changes the third field, particles,
  // and row 3 the second, explosions. Left raises a setting, except on row 4, where it lowers
  // speedDelay. The steps are 10 for rows 1 to 3, 3 for row 4 and 20 for row 5.
  struct Case {
    int16_t row;
    uint16_t key;
    frontend::SettingsRecord want;
  } cases[] = {
      {1, kLeftKey, {110, 60, 50, 2400, 960}},  {1, Char('M'), {90, 60, 50, 2400, 960}},
      {2, kLeftKey, {100, 60, 60, 2400, 960}},  {3, kRightKey, {100, 50, 50, 2400, 960}},
      {4, kLeftKey, {100, 60, 50, 2397, 960}},  {4, Char('K'), {100, 60, 50, 2397, 960}},
      {4, kRightKey, {100, 60, 50, 2403, 960}}, {5, kLeftKey, {100, 60, 50, 2400, 980}},
      {5, kRightKey, {100, 60, 50, 2400, 940}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " key " + std::to_string(c.key));
    SetUp();
    frontend::state.screen = frontend::MenuScreen::Options;
    frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kOptionsRectangle;
    frontend::state.subSelection = c.row;
    Press(c.key);
    frontend::MenuStep();
    EXPECT_EQ(frontend::state.Settings, c.want);
  }
}

// Drawing comes before clamping within a step, so out-of-range values from the file are seen for
// one frame. Each setting here lies outside its range: stars, particles and menuStars come down to
// their maximum, explosions and speedDelay go up to their minimum.
TEST_F(MenuStepTest, OptionsShowFileValuesOnceThenClamp) {
  frontend::state.screen = frontend::MenuScreen::Options;
  frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kOptionsRectangle;
  frontend::state.subSelection = 1;
  frontend::state.Settings = {500, 5, 300, -7, 3000};
  frontend::MenuStep();
  // The bars of this step used the unclamped values: stars 500 reaches past the left edge.
  EXPECT_EQ(FirstMarkedColumn(92), 0);
  EXPECT_EQ(FirstMarkedColumn(152), 40);  // -7 / 20 + 40 = 39.65 -> 40
  EXPECT_EQ(frontend::state.Settings.stars, 200);
  EXPECT_EQ(frontend::state.Settings.explosions, 12);
  EXPECT_EQ(frontend::state.Settings.particles, 100);
  EXPECT_EQ(frontend::state.Settings.speedDelay, 0);
  EXPECT_EQ(frontend::state.Settings.menuStars, 2400);
}

// A bar runs from a computed left end to column 280. Speed's left end is delay / 20 + 40: 30 gives
// 41.5 and rounds to 42, 10 gives 40.5 and rounds to 40. Menu stars' left end is 280 - n / 10: 245
// gives 255.5, so 256, and 255 gives 254.5, so 254. Rounding halves upwards would fail at 10 and
// at 255. The selected row must not be the measured one, because its highlight starts at column
// 38, left of the bar.
TEST_F(MenuStepTest, OptionsBarEndsRoundHalfToEven) {
  struct Case {
    frontend::SettingsRecord settings;
    int row_y;
    int want_left;
  } cases[] = {
      {{100, 60, 50, 30, 960}, 152, 42},  {{100, 60, 50, 10, 960}, 152, 40},
      {{100, 60, 50, 0, 960}, 152, 40},   {{100, 60, 50, 4800, 960}, 152, 280},
      {{200, 60, 50, 0, 960}, 92, 40},    {{20, 60, 50, 0, 960}, 92, 256},
      {{100, 60, 100, 0, 960}, 112, 40},  {{100, 60, 10, 0, 960}, 112, 256},
      {{100, 120, 50, 0, 960}, 132, 40},  {{100, 12, 50, 0, 960}, 132, 256},
      {{100, 60, 50, 0, 2400}, 172, 40},  {{100, 60, 50, 0, 240}, 172, 256},
      {{100, 60, 50, 0, 245}, 172, 256},  {{100, 60, 50, 0, 255}, 172, 254},
      {{100, 60, 50, 0, 1000}, 172, 180},
  };
  for (const Case& c : cases) {
    SetUp();
    frontend::state.screen = frontend::MenuScreen::Options;
    frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kOptionsRectangle;
    frontend::state.subSelection =
        c.row_y == 92 ? 3 : 1;  // the highlight elsewhere than the bar measured
    frontend::state.Settings = c.settings;
    frontend::MenuStep();
    EXPECT_EQ(FirstMarkedColumn(c.row_y), c.want_left) << "row at y " << c.row_y;
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>(c.row_y * 320 + 280)], 20);
    EXPECT_EQ(frontend::state.FrameBuffer[static_cast<size_t>(c.row_y * 320 + 281)], 0);
  }
}

// With explosions at 60 the third bar starts at column 160, so columns 38 and 282 show the
// highlight without the bar, and column 279 shows both.
TEST_F(MenuStepTest, OptionsHighlightSpansTheSelectedRow) {
  frontend::state.screen = frontend::MenuScreen::Options;
  frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kOptionsRectangle;
  frontend::state.subSelection = 3;
  frontend::MenuStep();
  // Rows 128 to 137 around the third bar: the highlight alone (37 over 0) gives 34.
  EXPECT_EQ(frontend::state.FrameBuffer[128 * 320 + 38], 34);
  EXPECT_EQ(frontend::state.FrameBuffer[137 * 320 + 282], 34);
  EXPECT_EQ(frontend::state.FrameBuffer[127 * 320 + 38], 0);
  EXPECT_EQ(frontend::state.FrameBuffer[138 * 320 + 38], 0);
  // The bar is blended over the highlight: (34 & 15) + 9 = 11, halved 5, in block 16.
  EXPECT_EQ(frontend::state.FrameBuffer[132 * 320 + 279], 21);
}

// Esc on Options writes vq.cfg, so the scratch directory has to exist before the step.
TEST_F(MenuStepTest, EscLeavesOptionsAndAboutForTheMainMenu) {
  for (frontend::MenuScreen from : {frontend::MenuScreen::Options, frontend::MenuScreen::About}) {
    SetUp();
    testing_support::ScratchDir dir;
    frontend::state.screen = from;
    // The number serves as a marker here: the step has to leave it as it is.
    frontend::state.mainSelection = static_cast<int16_t>(from);
    frontend::state.MenuBox.current = frontend::state.MenuBox.target =
        from == frontend::MenuScreen::Options ? frontend::kOptionsRectangle
                                              : frontend::kAboutRectangle;
    frontend::state.subSelection = 1;
    Press(kEscKey);
    frontend::MenuStep();
    EXPECT_EQ(frontend::state.screen, frontend::MenuScreen::MainMenu);
    EXPECT_EQ(frontend::state.MenuBox.target, frontend::kMenuRectangle);
    EXPECT_EQ(frontend::state.mainSelection, static_cast<int16_t>(from));
  }
}

// On this screen subSelection is the scroll position, and it stops at its ends instead of
// wrapping. Of the 100 presses the first 89 go from 1 to 90 and the other 11 change nothing.
TEST_F(MenuStepTest, AboutScrollsWithinOneToNinety) {
  frontend::state.screen = frontend::MenuScreen::About;
  frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kAboutRectangle;
  frontend::state.subSelection = 1;
  Press(kUpKey);
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.subSelection, 1);
  for (int i = 0; i < 100; ++i) {
    Press(kDownKey);
    frontend::MenuStep();
  }
  EXPECT_EQ(frontend::state.subSelection, 90);
  Press(Char('H'));
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.subSelection, 89);
}

// Other keys are still taken from the queue, Esc and Enter included, so they cannot pile up in
// front of a later answer.
TEST_F(MenuStepTest, QuitQuestionAnswersOnlyToSmallLetters) {
  for (uint16_t ignored : {Char('Y'), Char('N'), kEscKey, kEnterKey}) {
    SetUp();
    frontend::state.screen = frontend::MenuScreen::QuitQuestion;
    frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kQuitRectangle;
    Press(ignored);
    frontend::MenuStep();
    EXPECT_EQ(frontend::state.screen, frontend::MenuScreen::QuitQuestion);
    EXPECT_EQ(frontend::state.quitFlag, 0);
    EXPECT_EQ(Pending(), 0);
  }
  SetUp();
  frontend::state.screen = frontend::MenuScreen::QuitQuestion;
  frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kQuitRectangle;
  frontend::state.mainSelection = 2;
  Press(Char('n'));
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.screen, frontend::MenuScreen::MainMenu);
  EXPECT_EQ(frontend::state.MenuBox.target, frontend::kMenuRectangle);
  EXPECT_EQ(frontend::state.mainSelection, 2);

  SetUp();
  frontend::state.screen = frontend::MenuScreen::QuitQuestion;
  frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kQuitRectangle;
  // The step itself just sets quitFlag and stays on the question.
  Press(Char('y'));
  frontend::MenuStep();
  EXPECT_EQ(frontend::state.quitFlag, 1);
  EXPECT_EQ(frontend::state.screen, frontend::MenuScreen::QuitQuestion);
}

// Line numbers count from 1, the array from 0. The sets are checked both ways: a line missing from
// a set has to lack that property, so a change to the credits needs the sets changed with it.
TEST(CreditLines, KeepTheirLayout) {
  const std::set<int> empty = {7, 8, 9, 11, 12, 14, 22, 30, 32, 45, 47, 50};
  const std::set<int> rules = {31, 46};
  const std::set<int> indented = {1, 2, 3, 4, 5, 6, 10, 16, 17, 18, 19, 20, 21, 48};
  for (int line = 1; line <= frontend::kCreditLines; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    std::string_view text = frontend::kCreditLinesText[static_cast<size_t>(line - 1)];
    EXPECT_LE(text.size(), 30u);
    EXPECT_EQ(text.empty(), empty.count(line) == 1);
    if (rules.count(line)) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '*'), 2);
      EXPECT_EQ(text.find_first_not_of("-*"), std::string_view::npos);
    }
    if (!text.empty()) {
      // A line of nothing but spaces gives npos here and fails in either branch.
      size_t spaces = text.find_first_not_of(' ');
      if (indented.count(line)) {
        EXPECT_GE(spaces, 1u);
        EXPECT_LE(spaces, 9u);
      } else {
        EXPECT_EQ(spaces, 0u);
      }
    }
  }
}

}  // namespace
