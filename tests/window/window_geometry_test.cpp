// SPDX-License-Identifier: GPL-2.0-or-later
// The window's default size, the letterbox and the size of the nearest-neighbour step.
#include "host/window/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using window::Aspect;
using window::Placement;
using window::Rect;
using window::Scale;
using window::Size;

TEST(WindowGeometry, DefaultSizeIs960x720OrTheLargestMultipleThatFits) {
  struct Case {
    Size desktop, expected;
  };
  const Case cases[] = {
      {{1920, 1080}, {960, 720}}, {{960, 720}, {960, 720}},   // room, also exactly
      {{959, 1080}, {640, 480}},  {{1280, 719}, {640, 480}},  // one short on either axis
      {{800, 600}, {640, 480}},   {{1366, 500}, {640, 480}},  // the smaller axis decides
      {{639, 479}, {320, 240}},   {{200, 150}, {320, 240}},   // never below one multiple
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::DefaultWindowSize(c.desktop), c.expected)
        << c.desktop.w << " x " << c.desktop.h;
  }
}

TEST(WindowGeometry, LetterboxIsTheLargestCentred4To3Rectangle) {
  struct Case {
    Size output;
    Rect expected;
  };
  const Case cases[] = {
      {{960, 720}, {0, 0, 960, 720}},     // exactly 4:3
      {{1200, 700}, {133, 0, 933, 700}},  // wide: bars left and right, 933.3 rounds down
      {{1201, 701}, {133, 0, 935, 701}},  // 934.67 rounds up
      {{800, 900}, {0, 150, 800, 600}},   // tall: bars above and below
      {{801, 900}, {0, 149, 801, 601}},   // 600.75 rounds up
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{2560, 1600}, {213, 0, 2133, 1600}},  // HiDPI output in pixels
      {{0, 720}, {0, 0, 0, 0}},              // minimised
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::LetterboxRect(c.output), c.expected) << c.output.w << " x " << c.output.h;
  }
}

TEST(WindowGeometry, NearestStepGoesToWholeMultiplesAtOrAboveTheShownSize) {
  struct Case {
    Size shown, expected;
  };
  const Case cases[] = {
      {{960, 720}, {960, 800}},  // 3 across, 3.6 down becomes 4
      {{320, 240}, {320, 400}},  // the smallest window still doubles the rows
      {{933, 700}, {960, 800}},
      {{1600, 1200}, {1600, 1200}},  // 5 and 6 exactly: the linear
                                     // step changes nothing
      {{1601, 1201}, {1920, 1400}},
      {{1440, 1080}, {1600, 1200}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    Size target = window::ScaleTargetSize(c.shown);
    EXPECT_EQ(target, c.expected) << c.shown.w << " x " << c.shown.h;
    // The linear step only ever shrinks, so it cannot blur a pixel over more than its edge.
    EXPECT_GE(target.w, c.shown.w);
    EXPECT_GE(target.h, c.shown.h);
  }
}

TEST(WindowGeometry, PlacementForEachScaleAndAspect) {
  struct Case {
    Size output;
    Scale scale;
    Aspect aspect;
    Placement expected;
  };
  constexpr Scale kSharp = Scale::Sharp, kInteger = Scale::Integer;
  constexpr Aspect k43 = Aspect::FourThree, k11 = Aspect::Square;
  const Case cases[] = {
      // sharp 4:3 is the letterbox and the nearest step above it
      {{960, 720}, kSharp, k43, {{0, 0, 960, 720}, {960, 800}}},
      // sharp 1:1: the 8:5 letterbox, through 4 x 4 blocks
      {{1000, 700}, kSharp, k11, {{0, 37, 1000, 625}, {1280, 800}}},
      {{960, 600}, kSharp, k11, {{0, 0, 960, 600}, {960, 600}}},  // exact: no linear step
      // integer 4:3: 3 x 4 blocks need 800 rows; 720 only takes 2 x 2 (2.4 rounds to 2)
      {{960, 720}, kInteger, k43, {{160, 160, 640, 400}, {640, 400}}},
      {{1000, 850}, kInteger, k43, {{20, 25, 960, 800}, {960, 800}}},
      {{1920, 1080}, kInteger, k43, {{320, 40, 1280, 1000}, {1280, 1000}}},  // 4 x 5
      {{1600, 1200}, kInteger, k43, {{0, 0, 1600, 1200}, {1600, 1200}}},     // 5 x 6: 4:3 exact
      // integer 1:1: square blocks, the smaller axis decides
      {{1000, 700}, kInteger, k11, {{20, 50, 960, 600}, {960, 600}}},
      {{1920, 1080}, kInteger, k11, {{160, 40, 1600, 1000}, {1600, 1000}}},  // 6 needs 1200 rows
      // smaller than one block: integer falls back to sharp
      {{300, 190}, kInteger, k43, {{23, 0, 253, 190}, {320, 200}}},
      {{0, 0}, kInteger, k11, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::PlacePicture(c.output, c.scale, c.aspect), c.expected)
        << c.output.w << " x " << c.output.h << " scale " << static_cast<int>(c.scale) << " aspect "
        << static_cast<int>(c.aspect);
  }
}

TEST(WindowGeometry, IntegerBlocksAreTheWholeShapeNearest4To3) {
  const Size expected[] = {{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 10}};
  for (int k = 1; k <= 8; ++k) {
    Size block = window::IntegerBlock(k, Aspect::FourThree);
    EXPECT_EQ(block, expected[k - 1]) << k;
    // Never more than half a row of blocks away from 1.2 k.
    EXPECT_LE(std::abs(block.h * 10 - 12 * k), 5) << k;
    EXPECT_EQ(window::IntegerBlock(k, Aspect::Square), (Size{k, k}));
  }
}

TEST(WindowGeometry, DefaultWindowForEachMode) {
  struct Case {
    Size desktop;
    Scale scale;
    Aspect aspect;
    Size expected;
  };
  const Case cases[] = {
      {{1920, 1080}, Scale::Sharp, Aspect::FourThree, {960, 720}},
      {{1920, 1080}, Scale::Sharp, Aspect::Square, {960, 600}},
      {{1920, 1080}, Scale::Integer, Aspect::FourThree, {960, 800}},  // 3 x 4 blocks
      {{1366, 740}, Scale::Integer, Aspect::FourThree, {640, 400}},   // 800 rows do not fit
      {{1920, 1080}, Scale::Integer, Aspect::Square, {960, 600}},
      {{700, 500}, Scale::Sharp, Aspect::Square, {640, 400}},
      {{200, 150}, Scale::Integer, Aspect::FourThree, {320, 200}},  // never below one picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::DefaultWindowSize(c.desktop, c.scale, c.aspect), c.expected)
        << c.desktop.w << " x " << c.desktop.h;
  }
}

}  // namespace
