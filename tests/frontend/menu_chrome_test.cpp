// SPDX-License-Identifier: GPL-2.0-or-later
// The menu frame's glide and the decoration drawn into the FrameBuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/menu_chrome.h"
#include "frontend/menu_rectangles.h"
#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "pc/machine.h"
#include "tests/frontend/chrome_fixture.h"
#include "tests/support/test_support.h"

namespace {

using runtime::Module;
using runtime::RunError;

using chrome_testing::At;
using chrome_testing::LoadWords;
using Chrome = chrome_testing::ChromeFixture;

// Distance of (x, y) from the frame's rectangle edge, counted inwards (0 on the rectangle).
int Ring(frontend::Corners r, int x, int y) {
  return std::min({x - r.x1, y - r.y1, r.x2 - x, r.y2 - y});
}

bool InTitleBand(frontend::Corners r, int x, int y) {
  const int tx = (r.x1 + r.x2) / 2 - 16;
  return y >= r.y2 - 9 && y <= r.y2 - 2 && x >= tx + 1 && x <= tx + 32;
}

TEST_F(Chrome, TenOutlinesFromElevenToTwoAroundThePanel) {
  DrawAt(frontend::kMenuRectangle);
  for (int y = frontend::kMenuRectangle.y1; y <= frontend::kMenuRectangle.y2; ++y) {
    for (int x = frontend::kMenuRectangle.x1; x <= frontend::kMenuRectangle.x2; ++x) {
      const int d = Ring(frontend::kMenuRectangle, x, y);
      if (d >= 1 && d <= 10 && InTitleBand(frontend::kMenuRectangle, x, y) && At(x, y) >= 16)
        continue;  // title
      // Ring 0 is the rectangle itself, left undrawn; the panel blends 25 into black: 20.
      const int expected = d == 0 ? 0 : d <= 10 ? 12 - d : 20;
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(Chrome, SpritesOneAndTwoAtTheirPlaces) {
  DrawAt(frontend::kMenuRectangle);
  EXPECT_EQ(At(105, 10), 150);
  EXPECT_EQ(At(106, 11), 150);
  EXPECT_EQ(At(107, 10), 0);
  EXPECT_EQ(At(270, 184), 151);
  EXPECT_EQ(At(271, 184), 0);  // transparent
  EXPECT_EQ(At(272, 184), 152);
  EXPECT_EQ(At(270, 185), 0);
}

TEST_F(Chrome, SpritesLieUnderTheFrameAndThePanel) {
  // Sprite 1's four pixels fall on ring 10 (colour 2) and, at (106, 11), on the panel.
  DrawAt({95, 0, 200, 100});
  EXPECT_EQ(At(105, 10), 2);
  EXPECT_EQ(At(106, 10), 2);
  EXPECT_EQ(At(105, 11), 2);
  EXPECT_EQ(At(106, 11), 16 + ((150 & 15) + 9) / 2);
}

struct Glide {
  const char* what;
  frontend::Corners from, to;
  std::array<int, 4> arrivals;  // frames until x1, y1, x2, y2 reach the target
};

class CornerGlide : public testing::TestWithParam<Glide> {
 protected:
  void TearDown() override { frontend::ResetToProgramStart(); }
};

TEST_P(CornerGlide, EachCornerMovesOnePixelPerFrameAndStops) {
  const Glide& g = GetParam();
  frontend::state.MenuBox.current = g.from;
  frontend::state.MenuBox.target = g.to;
  const std::array<int16_t frontend::Corners::*, 4> fields = {
      &frontend::Corners::x1, &frontend::Corners::y1, &frontend::Corners::x2,
      &frontend::Corners::y2};
  const int rest = *std::max_element(g.arrivals.begin(), g.arrivals.end());
  for (int frame = 1; frame <= rest + 3; ++frame) {
    const frontend::Corners before = frontend::state.MenuBox.current;
    frontend::MoveMenuBox(g.to.x1, g.to.y1, g.to.x2, g.to.y2);
    EXPECT_EQ(frontend::state.MenuBox.target, g.to);
    for (size_t i = 0; i < 4; ++i) {
      const int was = before.*fields[i];
      const int now = frontend::state.MenuBox.current.*fields[i];
      const int goal = g.to.*fields[i];
      const int start = g.from.*fields[i];
      // Before its arrival a coordinate moves exactly one pixel toward the goal, then rests.
      const int expected = frame <= g.arrivals[i] ? was + (goal > start ? 1 : -1) : goal;
      EXPECT_EQ(now, expected) << g.what << " coordinate " << i << " frame " << frame;
    }
    EXPECT_EQ(frontend::state.MenuBox.current == g.to, frame >= rest) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CornerGlide,
    testing::Values(
        Glide{"MenuToQuit", frontend::kMenuRectangle, frontend::kQuitRectangle, {40, 40, 40, 50}},
        Glide{"QuitToMenu", frontend::kQuitRectangle, frontend::kMenuRectangle, {40, 40, 40, 50}},
        // y1 is already at its target and never moves.
        Glide{"MenuToOptions",
              frontend::kMenuRectangle,
              frontend::kOptionsRectangle,
              {40, 0, 40, 30}},
        Glide{"AboutToMenu", frontend::kAboutRectangle, frontend::kMenuRectangle, {40, 0, 30, 20}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(Chrome, FrameIsDrawnWhereItStandsWhileGliding) {
  frontend::state.MenuBox.current = frontend::kMenuRectangle;
  frontend::state.MenuBox.target = frontend::kQuitRectangle;
  for (int frame = 0; frame < 45; ++frame) {
    frontend::MoveMenuBox(frontend::kQuitRectangle.x1, frontend::kQuitRectangle.y1,
                          frontend::kQuitRectangle.x2, frontend::kQuitRectangle.y2);
  }
  ASSERT_EQ(frontend::state.MenuBox.current, (frontend::Corners{100, 80, 220, 115}));
  frontend::DrawMenuChrome();
  EXPECT_EQ(At(101, 81), 11);
  EXPECT_EQ(At(219, 114), 11);
  EXPECT_EQ(At(111, 104), 20);  // the panel's last row
  EXPECT_EQ(At(111, 105), 2);   // the innermost outline
  EXPECT_EQ(At(220, 115), 0);   // the rectangle's own corner
}

TEST_F(Chrome, SheetWithOneSpriteStopsAtTheFirstFrame) {
  LoadWords({8, 1, 0x0001});
  frontend::state.MenuBox.current = frontend::kMenuRectangle;
  EXPECT_ERROR_STOP(frontend::DrawMenuChrome(), RunError::SubscriptOutOfRange, Module::RUNVQ);
}

}  // namespace
