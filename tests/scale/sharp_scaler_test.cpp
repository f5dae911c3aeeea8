// SPDX-License-Identifier: GPL-2.0-or-later
// The one-pass scaler against the two steps done the long way: a nearest-neighbour picture at the
// whole multiple, then a bilinear filter sampling it at the output pixels' centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "scale/sharp_scaler.h"

namespace {

struct Picture {
  int width = 320;
  int height = 200;
  std::vector<uint8_t> screen = std::vector<uint8_t>(320 * 200);
  std::vector<uint8_t> dac = std::vector<uint8_t>(768);
};

// Random indices and colours: neighbours differ by anything up to the full range.
Picture RandomPicture(unsigned seed, int width = 320, int height = 200) {
  Picture p;
  p.width = width;
  p.height = height;
  p.screen.resize(static_cast<size_t>(width) * height);
  std::mt19937 rng(seed);
  for (auto& v : p.screen) v = static_cast<uint8_t>(rng());
  for (auto& v : p.dac) v = static_cast<uint8_t>(rng() % 64);
  return p;
}

// Channel c (0 red, 1 green, 2 blue) of the output pixel at (x, y), as the two steps give it.
struct Model {
  const Picture& p;
  int width, height;

  double Level(int sx, int sy, int c) const {
    const int v = p.dac[3 * p.screen[static_cast<size_t>(sy * p.width + sx)] + c];
    return (v * 255 + 31) / 63;
  }
  // Where output pixel i samples the whole multiple: first pixel, second, fraction.
  static void Sample(int source, int output, int i, int& s0, int& s1, double& f) {
    const int k = (output + source - 1) / source;
    const int whole = k * source;
    double u = (i + 0.5) * whole / output - 0.5;
    u = std::clamp(u, 0.0, static_cast<double>(whole - 1));
    const int j = static_cast<int>(std::floor(u));
    f = u - j;
    s0 = j / k;
    s1 = std::min(j + 1, whole - 1) / k;
  }
  int Channel(int x, int y, int c) const {
    int x0, x1, y0, y1;
    double fx, fy;
    Sample(p.width, width, x, x0, x1, fx);
    Sample(p.height, height, y, y0, y1, fy);
    const double top = Level(x0, y0, c) * (1 - fx) + Level(x1, y0, c) * fx;
    const double bottom = Level(x0, y1, c) * (1 - fx) + Level(x1, y1, c) * fx;
    return static_cast<int>(std::lround(top * (1 - fy) + bottom * fy));
  }
};

struct Case {
  int width, height;
  int source_width = 320, source_height = 200;  // the screen, or the text screen's 640 x 200
};

// The sizes in ctest's list, rather than the case's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.source_width << "x" << c.source_height << " to " << c.width << "x" << c.height;
}

class SharpScalerTest : public testing::TestWithParam<Case> {};

TEST_P(SharpScalerTest, MatchesTheTwoStepsWithinOneLevel) {
  const Case size = GetParam();
  const Picture p = RandomPicture(static_cast<unsigned>(size.width * 7919 + size.height),
                                  size.source_width, size.source_height);
  const Model model{p, size.width, size.height};
  // A pitch wider than the row, to show that nothing is written past the row's end.
  const int pitch = size.width * 4 + 12;
  for (scale::ChannelOrder order : {scale::ChannelOrder::kXrgb, scale::ChannelOrder::kXbgr}) {
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * size.height, 0xAB);
    scale::SharpScaler scaler;
    scaler.SetSize(p.width, p.height, size.width, size.height);
    scaler.Scale(p.screen.data(), p.dac.data(), order, out.data(), pitch);
    int worst = 0;
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, &out[static_cast<size_t>(y * pitch + x * 4)], 4);
        const int shift_r = order == scale::ChannelOrder::kXrgb ? 16 : 0;
        const int got[3] = {static_cast<int>(pixel >> shift_r & 255),
                            static_cast<int>(pixel >> 8 & 255),
                            static_cast<int>(pixel >> (16 - shift_r) & 255)};
        ASSERT_EQ(pixel >> 24, 255u) << x << "," << y;
        for (int c = 0; c < 3; ++c) {
          const int diff = std::abs(got[c] - model.Channel(x, y, c));
          ASSERT_LE(diff, 1) << "pixel " << x << "," << y << " channel " << c;
          worst = std::max(worst, diff);
        }
      }
      for (int i = size.width * 4; i < pitch; ++i) {
        ASSERT_EQ(out[static_cast<size_t>(y * pitch + i)], 0xAB) << "row " << y << " overrun";
      }
    }
    // A whole multiple on both axes is plain nearest neighbour, exact to the level.
    if (size.width % p.width == 0 && size.height % p.height == 0) {
      EXPECT_EQ(worst, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SharpScalerTest,
                         testing::Values(Case{320, 200}, Case{960, 800}, Case{640, 1000},
                                         Case{960, 720}, Case{933, 700}, Case{1440, 1080},
                                         Case{2880, 2160}, Case{1001, 333}, Case{321, 199},
                                         Case{319, 201}, Case{1, 1}, Case{7, 3}, Case{4000, 9},
                                         Case{6, 3000}, Case{1280, 400, 640, 200},
                                         Case{960, 720, 640, 200}, Case{1001, 333, 640, 200}),
                         [](const testing::TestParamInfo<Case>& param) {
                           return std::to_string(param.param.source_width) + "to" +
                                  std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

// Where the nearest step is exact on an axis, no output pixel of that axis blends.
TEST(AxisTaps, WholeMultiplesAndBlockInteriorsNeverBlend) {
  for (int k = 1; k <= 9; ++k) {
    for (const scale::Tap& t : scale::AxisTaps(320, 320 * k)) {
      EXPECT_EQ(t.weight, 0);
    }
  }
  // 200 rows at 720: 3.6 output rows a source row, so at most one blended row between blocks.
  const std::vector<scale::Tap> rows = scale::AxisTaps(200, 720);
  int blended = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].weight == 0) continue;
    ++blended;
    EXPECT_EQ(rows[i].second, rows[i].first + 1);
    ASSERT_GT(i, 0u);
    ASSERT_LT(i + 1, rows.size());
    EXPECT_EQ(rows[i - 1].weight, 0);
    EXPECT_EQ(rows[i + 1].weight, 0);
  }
  EXPECT_GT(blended, 0);
  EXPECT_LT(blended, 200);
}

// Resizing reuses the scaler: a new size gives what a fresh scaler gives.
TEST(SharpScaler, ResizedScalerEqualsAFreshOne) {
  const Picture p = RandomPicture(5);
  scale::SharpScaler reused;
  std::vector<uint32_t> first(1200 * 900), again(640 * 480), fresh(640 * 480);
  reused.SetOutputSize(1200, 900);
  reused.Scale(p.screen.data(), p.dac.data(), scale::ChannelOrder::kXrgb, first.data(), 1200 * 4);
  reused.SetOutputSize(640, 480);
  reused.Scale(p.screen.data(), p.dac.data(), scale::ChannelOrder::kXrgb, again.data(), 640 * 4);
  scale::SharpScaler other;
  other.SetOutputSize(640, 480);
  other.Scale(p.screen.data(), p.dac.data(), scale::ChannelOrder::kXrgb, fresh.data(), 640 * 4);
  EXPECT_EQ(again, fresh);
}

}  // namespace
