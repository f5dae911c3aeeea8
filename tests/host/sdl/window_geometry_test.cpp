// SPDX-License-Identifier: GPL-2.0-or-later
// The window's default size, the letterbox and the size of the nearest-neighbour step.
#include "host/sdl/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using host::sdl::Aspect;
using host::sdl::Placement;
using host::sdl::Rect;
using host::sdl::Scale;
using host::sdl::Size;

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
    EXPECT_EQ(host::sdl::LetterboxRect(c.output), c.expected) << c.output.w << " x " << c.output.h;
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
    Size target = host::sdl::ScaleTargetSize(c.shown);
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
    EXPECT_EQ(host::sdl::PlacePicture(c.output, c.scale, c.aspect), c.expected)
        << c.output.w << " x " << c.output.h << " scale " << static_cast<int>(c.scale) << " aspect "
        << static_cast<int>(c.aspect);
  }
}

TEST(WindowGeometry, IntegerBlocksAreTheWholeShapeNearest4To3) {
  const Size expected[] = {{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 10}};
  for (int k = 1; k <= 8; ++k) {
    Size block = host::sdl::IntegerBlock(k, Aspect::FourThree);
    EXPECT_EQ(block, expected[k - 1]) << k;
    // Never more than half a row of blocks away from 1.2 k.
    EXPECT_LE(std::abs(block.h * 10 - 12 * k), 5) << k;
    EXPECT_EQ(host::sdl::IntegerBlock(k, Aspect::Square), (Size{k, k}));
  }
}

// The first window: the most of the mode's units in three quarters of the usable area, at least
// two units, at most the usable area.
TEST(WindowGeometry, DefaultWindowForEachModeAndDisplay) {
  constexpr Scale kSharp = Scale::Sharp, kInteger = Scale::Integer;
  constexpr Aspect k43 = Aspect::FourThree, k11 = Aspect::Square;
  struct Case {
    Size usable;
    Scale scale;
    Aspect aspect;
    Size expected;
  };
  const Case cases[] = {
      {{3840, 2160}, kSharp, k43, {1920, 1440}},
      {{1280, 1024}, kSharp, k43, {960, 720}},
      {{1920, 1080}, kSharp, k43, {960, 720}},
      {{2560, 1440}, kSharp, k43, {1280, 960}},   // the height decides
      {{2560, 1920}, kSharp, k43, {1920, 1440}},  // exactly three quarters
      {{2559, 1920}, kSharp, k43, {1600, 1200}},  // one short
      {{1024, 768}, kSharp, k43, {640, 480}},
      {{800, 600}, kSharp, k43, {640, 480}},  // never below two units
      {{640, 480}, kSharp, k43, {640, 480}},
      {{639, 479}, kSharp, k43, {320, 240}},  // nor above the display, down to one unit
      {{200, 150}, kSharp, k43, {320, 240}},
      {{1920, 1080}, kSharp, k11, {1280, 800}},
      {{3840, 2160}, kSharp, k11, {2560, 1600}},
      {{700, 500}, kSharp, k11, {640, 400}},
      {{3840, 2160}, kInteger, k43, {2240, 1600}},  // 7 x 8 blocks
      {{1920, 1080}, kInteger, k43, {960, 800}},    // 3 x 4 blocks
      {{1280, 1024}, kInteger, k43, {640, 400}},    // 800 rows are more than three quarters
      {{1920, 1080}, kInteger, k11, {1280, 800}},
      {{200, 150}, kInteger, k43, {320, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::sdl::DefaultWindowSize(c.usable, c.scale, c.aspect), c.expected)
        << c.usable.w << " x " << c.usable.h << " scale " << static_cast<int>(c.scale) << " aspect "
        << static_cast<int>(c.aspect);
  }
}

// A remembered or asked-for size larger than the display is cut to it, never below the minimum.
TEST(WindowGeometry, ASizeIsFittedToTheDisplay) {
  struct Case {
    Size wanted, usable, expected;
  };
  const Size minimum{320, 240};
  const Case cases[] = {
      {{2560, 1440}, {1920, 1080}, {1920, 1080}}, {{16384, 16384}, {1920, 1080}, {1920, 1080}},
      {{2000, 600}, {1920, 1080}, {1920, 600}},  // each axis alone
      {{800, 600}, {1920, 1080}, {800, 600}},     {{100, 100}, {1920, 1080}, {320, 240}},
      {{800, 600}, {200, 150}, {320, 240}},  // a display smaller than the minimum
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::sdl::FitWindowSize(c.wanted, c.usable, minimum), c.expected)
        << c.wanted.w << " x " << c.wanted.h << " on " << c.usable.w << " x " << c.usable.h;
  }
}

// What --scale integer shows at 4:3 in common windows, as the README and the manual list it:
// blocks k x round(1.2 k), the largest that fit.
TEST(WindowGeometry, IntegerPicturesAtCommonWindowSizes) {
  struct Case {
    Size window, picture;
  };
  const Case cases[] = {
      {{640, 480}, {640, 400}},     {{800, 600}, {640, 400}},     {{960, 720}, {640, 400}},
      {{1024, 768}, {640, 400}},    {{1280, 960}, {960, 800}},    {{1280, 1024}, {1280, 1000}},
      {{1920, 1080}, {1280, 1000}}, {{1920, 1200}, {1600, 1200}}, {{2560, 1440}, {1920, 1400}},
      {{3840, 2160}, {2560, 2000}},
  };
  for (const Case& c : cases) {
    const host::sdl::Placement p =
        host::sdl::PlacePicture(c.window, Scale::Integer, Aspect::FourThree);
    EXPECT_EQ((Size{p.shown.w, p.shown.h}), c.picture) << c.window.w << " x " << c.window.h;
    EXPECT_EQ(p.nearest, c.picture) << "no linear step";
  }
}

}  // namespace

// The window goes where the first display holding its centre is the chosen one, as near the place
// wanted as that allows: X screens of their own all begin at 0,0 and overlap.
TEST(WindowGeometry, AWindowIsPlacedOnTheDisplayChosen) {
  struct Case {
    const char* what;
    std::vector<Rect> displays;
    size_t chosen;
    Rect wanted;
    std::optional<Rect> expected;
  };
  const Rect first{0, 0, 1280, 1024};
  const Case cases[] = {
      {"side by side: left as it is",
       {first, {1280, 0, 1920, 1080}},
       1,
       {1760, 180, 960, 720},
       Rect{1760, 180, 960, 720}},
      {"overlapping: moved right, just past the first",
       {first, {0, 0, 1920, 1080}},
       1,
       {480, 180, 960, 720},
       Rect{800, 180, 960, 720}},
      {"overlapping, a tall window: moved down instead",
       {first, {0, 0, 1300, 2000}},
       1,
       {10, 100, 1280, 1800},
       Rect{10, 124, 1280, 1800}},
      {"the first display: as it is",
       {first, {0, 0, 1920, 1080}},
       0,
       {160, 152, 960, 720},
       Rect{160, 152, 960, 720}},
      {"the second inside the first: none",
       {{0, 0, 1920, 1080}, first},
       1,
       {160, 152, 960, 720},
       std::nullopt},
      {"a display that is not there", {first}, 3, {160, 152, 960, 720}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Rect> placed = host::sdl::PlaceOnDisplay(c.displays, c.chosen, c.wanted);
    EXPECT_EQ(placed, c.expected) << c.what;
    if (!placed) continue;
    // Its centre is on the chosen display and on no display before it.
    const int cx = placed->x + placed->w / 2, cy = placed->y + placed->h / 2;
    EXPECT_TRUE(host::sdl::Contains(c.displays[c.chosen], cx, cy)) << c.what;
    for (size_t i = 0; i < c.chosen; ++i) {
      EXPECT_FALSE(host::sdl::Contains(c.displays[i], cx, cy)) << c.what;
    }
  }
}
