// SPDX-License-Identifier: GPL-2.0-or-later
// A frame's colours as a GIF's table: exact up to 256, the most used kept past that, and the same
// table for the same frame whatever order its colours come in.
#include "imageio/colour_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using imageio::Rgb;

std::vector<uint32_t> Greys256(int uses) {
  std::vector<uint32_t> pixels;
  for (int use = 0; use < uses; ++use) {
    for (uint32_t k = 0; k < 256; ++k) pixels.push_back(k * 0x010101u);
  }
  return pixels;
}

std::vector<Rgb> GreyPalette() {
  std::vector<Rgb> out;
  for (int k = 0; k < 256; ++k) {
    const auto v = static_cast<uint8_t>(k);
    out.push_back({v, v, v});
  }
  return out;
}

TEST(ColourTable, MostUsedColoursFirstAndTheRestAsTheirNearest) {
  struct Case {
    const char* why;
    std::vector<uint32_t> pixels;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // empty: checked only for the pixels listed in tail
    std::vector<uint8_t> tail;     // the indices of the last pixels
  };
  std::vector<uint32_t> over = Greys256(3);
  over.push_back(0x0A0B0C);  // nearest grey 11
  over.push_back(0xFF0000);  // nearest grey 85: (255 - g)^2 + 2 g^2 is least there
  over.push_back(0x0A0B0C);  // met again: the same entry
  const Case cases[] = {
      {"no pixels", {}, {}, {}, {}},
      {"one colour", {0x123456, 0x123456}, {{0x12, 0x34, 0x56}}, {0, 0}, {}},
      {"by uses, most first",
       {0x000001, 0x000002, 0x000002, 0x000003, 0x000002, 0x000003},
       {{0, 0, 2}, {0, 0, 3}, {0, 0, 1}},
       {2, 0, 0, 1, 0, 1},
       {}},
      {"equal uses by colour, whatever their order",
       {0xFF0000, 0x00FF00, 0x0000FF},
       {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}},
       {2, 1, 0},
       {}},
      {"the top byte is not the colour's",
       {0xFF102030, 0x00102030, 0x7F102030},
       {{0x10, 0x20, 0x30}},
       {0, 0, 0},
       {}},
      {"256 colours are all exact", Greys256(1), GreyPalette(), {}, {}},
      {"past 256: the 256 most used exactly, others the nearest",
       over,
       GreyPalette(),
       {},
       {11, 85, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<uint8_t> indices{7, 7};
    std::vector<Rgb> palette{{1, 1, 1}};
    imageio::ToColourTable(c.pixels.data(), c.pixels.size(), indices, palette);
    EXPECT_EQ(palette, c.palette);
    ASSERT_EQ(indices.size(), c.pixels.size());
    if (!c.indices.empty()) {
      EXPECT_EQ(indices, c.indices);
    }
    for (size_t i = 0; i < c.tail.size(); ++i) {
      EXPECT_EQ(indices[indices.size() - c.tail.size() + i], c.tail[i]) << i;
    }
    // Every pixel whose colour is in the table is that entry.
    for (size_t i = 0; i + c.tail.size() < c.pixels.size(); ++i) {
      const uint32_t p = c.pixels[i];
      const Rgb colour{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                       static_cast<uint8_t>(p)};
      EXPECT_EQ(palette[indices[i]], colour) << i;
    }
  }
}

}  // namespace
