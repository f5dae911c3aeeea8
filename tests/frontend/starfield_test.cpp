// SPDX-License-Identifier: GPL-2.0-or-later
// The starfield: placement, projection with halves to even, colour bands, bounds, menuStars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontend/program.h"
#include "frontend/starfield.h"
#include "frontend/state.h"
#include "runtime/int16.h"
#include "tests/support/test_support.h"

namespace {

using runtime::Module;
using runtime::RunError;

constexpr uint8_t kBackground = 0xFF;  // colour 0 is a star too, so the picture starts elsewhere

// Rounds as the expected formulas need, a half going to the even neighbour. The cast does not
// check the range, so callers pass values that fit 16 bits, such as coordinates within 25000 of
// zero.
int16_t Round16(double v) {
  return static_cast<int16_t>(runtime::RoundHalfEven(v));
}

// Takes a copy of the 2401 entries, 0 to 2400 inclusive, so that later updates of the live table
// cannot change what a test compares with.
std::vector<frontend::Star> StarTable() {
  std::vector<frontend::Star> copy;
  for (int i = 0; i <= 2400; ++i) copy.push_back(frontend::state.stars(i));
  return copy;
}

bool SameStar(const frontend::Star& a, const frontend::Star& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

struct Pixel {
  int x, y;
  uint8_t colour;
};

// Finds plotted pixels by what differs from the background and turns an offset back into a place:
// 32160 is column 160, row 100. Two stars on one pixel count once. The result runs row by row,
// from the top left.
std::vector<Pixel> DrawnPixels() {
  std::vector<Pixel> drawn;
  for (int i = 0; i < pc::kPictureBytes; ++i) {
    if (frontend::state.FrameBuffer[static_cast<size_t>(i)] != kBackground) {
      drawn.push_back({i % 320, i / 320, frontend::state.FrameBuffer[static_cast<size_t>(i)]});
    }
  }
  return drawn;
}

class Starfield : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend::ResetToProgramStart();
    // The fill follows the reset, so the background mark stands whatever the reset leaves in the
    // picture.
    frontend::state.FrameBuffer.fill(kBackground);
  }
  // One frame with only star 0 taking part.
  void UpdateOne(frontend::Star star) {
    frontend::state.stars(0) = star;
    // menuStars is the last index processed, not a count, so 0 still moves star 0.
    frontend::state.Settings.menuStars = 0;
    frontend::state.FrameBuffer.fill(kBackground);
    frontend::UpdateStarfield();
  }
};

TEST_F(Starfield, GeneratorIsFixedUniformAndRestartable) {
  std::vector<double> first;
  double sum = 0.0;
  for (int i = 0; i < 100000; ++i) {
    double r = frontend::state.random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
    if (i < 16) first.push_back(r);
  }
  // The mean of 100,000 uniform draws has a standard error of about 0.0009, so the tolerance is
  // more than five times that. The sequence is fixed, so the result does not change from run to
  // run.
  EXPECT_NEAR(sum / 100000.0, 0.5, 0.005);
  frontend::state.random = {};
  for (double r : first) EXPECT_EQ(frontend::state.random.Next(), r);
}

TEST_F(Starfield, PlacementDrawsZThenXThenYWithinRanges) {
  frontend::PlaceStars();
  // Restarting after the placement replays the same draws. They must be taken in the order z, x, y
  // for each star; swapping two of them would shift the numbers and fail the comparison.
  frontend::state.random = {};
  for (int i = 0; i < 3; ++i) {
    // A draw in [0, 1) gives a depth from 1 up to just under 201, so rounding can reach 201. A
    // draw of 0.5 gives 101.
    int16_t z = Round16(200.0 * frontend::state.random.Next() + 1.0);
    int16_t x = Round16(50000.0 * frontend::state.random.Next() - 25000.0);
    int16_t y = Round16(40000.0 * frontend::state.random.Next() - 20000.0);
    EXPECT_TRUE(SameStar(frontend::state.stars(i), frontend::Star{x, y, z})) << "star " << i;
  }
  std::vector<frontend::Star> table = StarTable();
  auto [zmin, zmax] = std::minmax_element(
      table.begin(), table.end(),
      [](const frontend::Star& a, const frontend::Star& b) { return a.z < b.z; });
  // Rounding leaves the two end depths half an interval each, about one star in 400, so some six
  // of the 2401 stars can be expected at either end.
  EXPECT_EQ(zmin->z, 1);
  EXPECT_EQ(zmax->z, 201);
  for (const frontend::Star& s : table) {
    ASSERT_TRUE(s.x >= -25000 && s.x <= 25000) << s.x;
    ASSERT_TRUE(s.y >= -20000 && s.y <= 20000) << s.y;
  }
}

// The colour of every depth at which a star can be drawn, at the point straight ahead.
TEST_F(Starfield, CentreStarColourBandsOverEveryDepth) {
  struct Band {
    int from, to, colour;
  };
  // The table agrees with 10 - z / 20 rounded half to even. Depth 10 gives 9.5 and colour 10,
  // while depth 30 gives 8.5 and colour 8; that is why the inner bands are 19 and 21 depths long
  // in turn. It stops at 201, the farthest depth a placement can produce.
  const Band bands[] = {{5, 10, 10},   {11, 29, 9},   {30, 50, 8},   {51, 69, 7},
                        {70, 90, 6},   {91, 109, 5},  {110, 130, 4}, {131, 149, 3},
                        {150, 170, 2}, {171, 189, 1}, {190, 201, 0}};
  for (const Band& band : bands) {
    for (int z = band.from; z <= band.to; ++z) {
      UpdateOne({0, 0, static_cast<int16_t>(z)});
      std::vector<Pixel> drawn = DrawnPixels();
      ASSERT_EQ(drawn.size(), 1u) << "z " << z;
      EXPECT_EQ(drawn[0].x, 160) << "z " << z;
      EXPECT_EQ(drawn[0].y, 100) << "z " << z;
      EXPECT_EQ(drawn[0].colour, band.colour) << "z " << z;
      // The step nearer comes after the plotting: the colour checked above belongs to z, not to z
      // - 1.
      EXPECT_EQ(frontend::state.stars(0).z, z - 1);
    }
  }
}

// Edges of the view, exact halves included: a half goes to the even neighbour.
TEST_F(Starfield, ViewBoundsAndHalves) {
  struct Case {
    const char* why;
    frontend::Star star;
    bool in_view;
    int column, row;  // where it projects when in view
  };
  // A star projects to column x / z + 160 and row y / z + 100. At x 25000, depth 157 gives 319.24
  // and column 319, but depth 156 gives 320.26 and is out. Columns 0 to 319 and rows 0 to 299 keep
  // a star in flight, although the picture has just 200 rows. Depths below 5, zero and negative
  // ones included, count as out of view.
  const Case cases[] = {
      {"right edge", {25000, 0, 157}, true, 319, 100},
      {"past right edge", {25000, 0, 156}, false, 0, 0},
      {"319.5 rounds to 320", {1595, 0, 10}, false, 0, 0},
      {"318.5 rounds to 318", {1585, 0, 10}, true, 318, 100},
      {"-0.5 rounds to 0", {-1605, 0, 10}, true, 0, 100},
      {"-0.26 rounds to 0", {-25000, 0, 156}, true, 0, 100},
      {"past left edge", {-25000, 0, 155}, false, 0, 0},
      {"160.5 rounds to 160", {5, 0, 10}, true, 160, 100},
      {"161.5 rounds to 162", {15, 0, 10}, true, 162, 100},
      {"159.5 rounds to 160", {-5, 0, 10}, true, 160, 100},
      {"100.5 rounds to 100", {0, 5, 10}, true, 160, 100},
      {"top edge", {0, -20000, 200}, true, 160, 0},
      {"-0.5 row rounds to 0", {0, -1005, 10}, true, 160, 0},
      {"above top edge", {0, -1015, 10}, false, 0, 0},
      {"row 200 in flight", {0, 20000, 200}, true, 160, 200},
      {"row 299 in flight", {0, 19900, 100}, true, 160, 299},
      {"299.5 rounds to 300", {0, 1995, 10}, false, 0, 0},
      {"row 300", {0, 20000, 100}, false, 0, 0},
      {"too near", {0, 0, 4}, false, 0, 0},
      {"never placed", {0, 0, 0}, false, 0, 0},
      {"negative depth", {100, 100, -7}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The update must start from a known point in the sequence, so that a replacement can be
    // recomputed below.
    frontend::state.random = {};
    UpdateOne(c.star);
    std::vector<Pixel> drawn = DrawnPixels();
    if (c.in_view) {
      EXPECT_TRUE(SameStar(frontend::state.stars(0),
                           {c.star.x, c.star.y, static_cast<int16_t>(c.star.z - 1)}));
      if (c.row < 200) {
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, c.column);
        EXPECT_EQ(drawn[0].y, c.row);
      } else {
        // Rows 200 to 299 lie below the picture: the star moves on but leaves no pixel.
        EXPECT_TRUE(drawn.empty());
      }
    } else {
      EXPECT_TRUE(drawn.empty());
      frontend::state.random = {};
      // A replacement draws x and then y, with the depth fixed at 200; unlike the first placement
      // it takes no draw for z.
      int16_t x = Round16(50000.0 * frontend::state.random.Next() - 25000.0);
      int16_t y = Round16(40000.0 * frontend::state.random.Next() - 20000.0);
      EXPECT_TRUE(SameStar(frontend::state.stars(0), {x, y, 200}));
    }
  }
}

// Every column and every row a star can reach, at every depth it can be drawn from, against
// the formula evaluated with runtime::RoundHalfEven: the fast path must never differ.
TEST_F(Starfield, ProjectionMatchesTheFormulaEverywhere) {
  struct Sweep {
    bool across;  // true: x varies, each star on its own row; false: y varies, own column
    int lanes;    // stars per frame
  };
  // Sweeping across gives 200 stars a row each, sweeping down gives 320 stars a column each. No
  // two stars of a frame can share a pixel, so each result can be checked on its own.
  for (Sweep sweep : {Sweep{true, 200}, Sweep{false, 320}}) {
    for (int z = 5; z <= 201; ++z) {
      // The range goes one pixel past the view on both sides: -161 * z lands on column -1 and 161
      // * z on column 321. Clamping keeps the coordinate in 16 bits, which matters for the
      // downward sweep from depth 164 on, where 201 * z is 32964.
      const int from = std::max(sweep.across ? -161 * z : -101 * z, -32768);
      const int to = std::min(sweep.across ? 161 * z : 201 * z, 32767);
      for (int first = from; first <= to; first += sweep.lanes) {
        const int count = std::min(sweep.lanes, to - first + 1);
        for (int k = 0; k < count; ++k) {
          // A multiple of z divides without remainder, so star k lands exactly on row k or column
          // k. For k = 30 going across, (30 - 100) * z / z + 100 is 30.
          const int fixed = sweep.across ? (k - 100) * z : (k - 160) * z;
          const int moving = first + k;
          frontend::state.stars(k) =
              sweep.across ? frontend::Star{static_cast<int16_t>(moving),
                                            static_cast<int16_t>(fixed), static_cast<int16_t>(z)}
                           : frontend::Star{static_cast<int16_t>(fixed),
                                            static_cast<int16_t>(moving), static_cast<int16_t>(z)};
        }
        // The last batch of a sweep can be shorter, and the stars left over from the batch before
        // it must stay out of the frame.
        frontend::state.Settings.menuStars = static_cast<int16_t>(count - 1);
        frontend::UpdateStarfield();
        for (int k = 0; k < count; ++k) {
          const double centre = sweep.across ? 160.0 : 100.0;
          const int64_t limit = sweep.across ? 319 : 299;
          const int64_t at = runtime::RoundHalfEven((first + k) / static_cast<double>(z) + centre);
          const bool in_view = at >= 0 && at <= limit;
          ASSERT_EQ(frontend::state.stars(k).z, in_view ? z - 1 : 200)
              << "z " << z << " at " << first + k;
          if (!in_view) continue;
          const int column = sweep.across ? static_cast<int>(at) : k;
          const int row = sweep.across ? k : static_cast<int>(at);
          if (row >= 200) continue;
          uint8_t& pixel = frontend::state.FrameBuffer[static_cast<size_t>(row * 320 + column)];
          ASSERT_NE(pixel, kBackground) << "z " << z << " at " << first + k;
          // Wiping each pixel once it is accounted for lets the whole picture be checked after the
          // sweep of a depth: whatever still differs from the background was plotted where no star
          // belonged.
          pixel = kBackground;
        }
      }
      ASSERT_TRUE(std::all_of(frontend::state.FrameBuffer.begin(),
                              frontend::state.FrameBuffer.end(),
                              [](uint8_t p) { return p == kBackground; }))
          << "stray pixels at z " << z;
    }
  }
}

TEST_F(Starfield, StarFlightsEndWhereTheyShould) {
  struct Case {
    const char* why;
    frontend::Star start;
    int last_z;  // the last depth in flight; replaced in the frame after it
  };
  // The last depth follows from the projection. With y 20000, depth 101 gives row 298 and depth
  // 100 gives row 300, which is out of view. The nearest star ends after depth 5, because 4 is too
  // near.
  const Case cases[] = {
      {"nearest star", {0, 0, 5}, 5},
      {"toward the right edge", {25000, 0, 200}, 157},
      {"below the picture", {0, 20000, 200}, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    frontend::state.random = {};
    frontend::state.stars(0) = c.start;
    frontend::state.Settings.menuStars = 0;
    for (int z = c.start.z; z >= c.last_z; --z) {
      frontend::state.FrameBuffer.fill(kBackground);
      frontend::UpdateStarfield();
      ASSERT_EQ(frontend::state.stars(0).z, z - 1);
      const int column = Round16(c.start.x / static_cast<double>(z) + 160.0);
      const int row = Round16(c.start.y / static_cast<double>(z) + 100.0);
      std::vector<Pixel> drawn = DrawnPixels();
      // The third star starts on row 200 and sinks from there, so it stays in flight for 100
      // frames without showing a pixel.
      ASSERT_EQ(drawn.size(), row < 200 ? 1u : 0u) << "z " << z;
      if (row < 200) {
        EXPECT_EQ(drawn[0].x, column) << "z " << z;
      }
    }
    // One frame more finds the star past its last depth: it is replaced, and the new star is not
    // plotted until the next update.
    frontend::state.FrameBuffer.fill(kBackground);
    frontend::UpdateStarfield();
    EXPECT_EQ(frontend::state.stars(0).z, 200);
    EXPECT_TRUE(DrawnPixels().empty());
  }
}

TEST_F(Starfield, HigherIndexShowsOnTheSamePixel) {
  for (int near_index : {0, 1}) {
    // Both stars project to the centre pixel. Trying the near one at index 0 and then at index 1
    // shows that the order of the table decides, not the depth: star 1 is plotted later and covers
    // star 0.
    frontend::state.stars(near_index) = {0, 0, 10};       // colour 10
    frontend::state.stars(1 - near_index) = {0, 0, 100};  // colour 5
    frontend::state.Settings.menuStars = 1;
    frontend::state.FrameBuffer.fill(kBackground);
    frontend::UpdateStarfield();
    EXPECT_EQ(frontend::state.FrameBuffer[100 * 320 + 160], near_index == 1 ? 10 : 5);
  }
}

TEST_F(Starfield, OnlyStarsUpToMenuStarsMoveAndTheRestResume) {
  frontend::PlaceStars();
  const std::vector<frontend::Star> placed = StarTable();
  frontend::state.Settings.menuStars = 240;
  for (int frame = 0; frame < 10; ++frame) frontend::UpdateStarfield();
  std::vector<frontend::Star> after = StarTable();
  // The limit is inclusive: 240 moves 241 stars, and star 241 is the first to stay put.
  for (int i = 0; i <= 240; ++i) EXPECT_FALSE(SameStar(after[i], placed[i])) << i;
  for (int i = 241; i <= 2400; ++i) ASSERT_TRUE(SameStar(after[i], placed[i])) << i;

  frontend::state.Settings.menuStars = 400;
  frontend::UpdateStarfield();
  // Moved on from where they stopped: one unit nearer, or (out of view) placed anew far away.
  int nearer_count = 0;
  for (int i = 241; i <= 400; ++i) {
    const frontend::Star& s = frontend::state.stars(i);
    bool nearer = s.x == placed[i].x && s.y == placed[i].y && s.z == placed[i].z - 1;
    nearer_count += nearer ? 1 : 0;
    EXPECT_TRUE(nearer || s.z == 200) << i;
  }
  // The replaced stars pass the check above too, so more than half of the 160 must really have
  // moved one unit nearer from where they were placed.
  EXPECT_GT(nearer_count, 80);
  for (int i = 401; i <= 2400; ++i) ASSERT_TRUE(SameStar(frontend::state.stars(i), placed[i])) << i;
}

TEST_F(Starfield, NegativeMenuStarsProcessesNoStar) {
  frontend::PlaceStars();
  const std::vector<frontend::Star> placed = StarTable();
  // The stars run from 0 up to menuStars, so a negative limit leaves nothing to do, down to the
  // lowest 16-bit value.
  for (int16_t n : {int16_t{-1}, int16_t{-32768}}) {
    frontend::state.Settings.menuStars = n;
    frontend::UpdateStarfield();
    EXPECT_TRUE(DrawnPixels().empty());
    for (int i = 0; i <= 2400; ++i) ASSERT_TRUE(SameStar(frontend::state.stars(i), placed[i])) << i;
  }
}

TEST_F(Starfield, MenuStarsPastTheTableStopsAfterTheLastStar) {
  frontend::PlaceStars();
  const frontend::Star last = frontend::state.stars(2400);
  // Index 2401 is one past the table. The stop comes when the update reaches it, after star 2400
  // has been moved or replaced.
  frontend::state.Settings.menuStars = 2401;
  EXPECT_ERROR_STOP(frontend::UpdateStarfield(), RunError::SubscriptOutOfRange, Module::RUNVQ);
  EXPECT_FALSE(
      SameStar(frontend::state.stars(2400), last));  // every star in the table was processed first
}

TEST_F(Starfield, SameFieldEveryRun) {
  auto run = [] {
    frontend::ResetToProgramStart();
    frontend::PlaceStars();
    std::vector<std::array<uint8_t, pc::kPictureBytes>> frames;
    for (int frame = 0; frame < 300; ++frame) {
      // The limit drops from 2400 to 240 at frame 100 and rises to 960 at frame 200, so the
      // comparison also covers stars that stop and later resume.
      frontend::state.Settings.menuStars = static_cast<int16_t>(frame < 100   ? 2400
                                                                : frame < 200 ? 240
                                                                              : 960);
      // Zero is the background here, so stars of colour 0 cannot be seen and the pixel count at
      // the end leaves them out.
      frontend::state.FrameBuffer.fill(0);
      frontend::UpdateStarfield();
      frames.push_back(frontend::state.FrameBuffer);
    }
    return frames;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(first[i] == second[i]) << "frame " << i;
  // Two equal runs would prove little if the picture stood still or stayed empty, so the field
  // must change between frames and show more than 500 pixels.
  EXPECT_FALSE(first[0] == first[1]);
  EXPECT_GT(std::count_if(first[0].begin(), first[0].end(), [](uint8_t p) { return p != 0; }), 500);
}

}  // namespace
