// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop icon at each installed size: the emblem spans most of the width on its tile, and
// the tile fills the square but leaves the corners clear.
#include "assets/icon_design.h"

#include <gtest/gtest.h>

#include "assets/logo_design.h"
#include "assets/palette_design.h"

namespace {

struct Icons {
  std::vector<uint8_t> with_emblem, bare_tile;
};

Icons Draw(int size) {
  const imageio::SpriteImage emblem = assets::DesignLogoSprites().at(1);
  imageio::SpriteImage blank = emblem;
  std::fill(blank.pixels.begin(), blank.pixels.end(), uint8_t{0});
  const auto dac = assets::DesignPalette();
  return {assets::DrawIcon(emblem, dac, size), assets::DrawIcon(blank, dac, size)};
}

// The columns where the emblem changed any pixel of the bare tile.
int EmblemWidth(const Icons& icons, int size) {
  int first = size, last = -1;
  for (int x = 0; x < size; ++x) {
    for (int y = 0; y < size; ++y) {
      const size_t at = (static_cast<size_t>(y) * size + x) * 4;
      if (!std::equal(&icons.with_emblem[at], &icons.with_emblem[at] + 4, &icons.bare_tile[at])) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last - first + 1;
}

uint8_t AlphaAt(const std::vector<uint8_t>& icon, int size, int x, int y) {
  return icon[(static_cast<size_t>(y) * size + x) * 4 + 3];
}

TEST(IconDesign, EmblemSpansMostOfTheWidthAtEverySize) {
  for (int size : {48, 128, 256}) {
    SCOPED_TRACE(size);
    const Icons icons = Draw(size);
    ASSERT_EQ(icons.with_emblem.size(), static_cast<size_t>(size) * size * 4);
    const int width = EmblemWidth(icons, size);
    EXPECT_GE(width * 100, 80 * size) << "the emblem is " << width << " of " << size;
    EXPECT_LT(width, size) << "the emblem touches the icon's edges";
  }
}

TEST(IconDesign, TileFillsTheSquareWithClearCorners) {
  for (int size : {48, 128, 256}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> tile = Draw(size).bare_tile;
    EXPECT_EQ(AlphaAt(tile, size, size / 2, size / 2), 255);
    EXPECT_EQ(AlphaAt(tile, size, size / 2, size / 16), 255) << "the tile stops short of the top";
    EXPECT_EQ(AlphaAt(tile, size, size / 16, size / 2), 255) << "the tile stops short of the left";
    EXPECT_EQ(AlphaAt(tile, size, 0, 0), 0) << "the corner is not rounded off";
    EXPECT_EQ(AlphaAt(tile, size, size - 1, size - 1), 0) << "the corner is not rounded off";
  }
}

}  // namespace
