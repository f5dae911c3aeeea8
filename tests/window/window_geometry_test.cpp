// The window's default size, the letterbox and the size of the nearest-neighbour step.
#include "host/sdl/window_geometry.h"

#include <gtest/gtest.h>

namespace {

using sdlhost::Rect;
using sdlhost::Size;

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
    EXPECT_EQ(sdlhost::DefaultWindowSize(c.desktop), c.expected)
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
    EXPECT_EQ(sdlhost::LetterboxRect(c.output), c.expected) << c.output.w << " x " << c.output.h;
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
    Size target = sdlhost::ScaleTargetSize(c.shown);
    EXPECT_EQ(target, c.expected) << c.shown.w << " x " << c.shown.h;
    // The linear step only ever shrinks, so it cannot blur a pixel over more than its edge.
    EXPECT_GE(target.w, c.shown.w);
    EXPECT_GE(target.h, c.shown.h);
  }
}

}  // namespace
