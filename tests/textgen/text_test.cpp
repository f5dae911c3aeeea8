// SPDX-License-Identifier: GPL-2.0-or-later
// Text geometry with the real font: columns, rows, slant, centring, scaled cells, clipping,
// the colour of each row and translucent blending.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"
#include "textgen/text.h"

namespace {

using Picture = std::array<uint8_t, pc::kPictureBytes>;

enum class Op { Plain, Scaled, Translucent };

// A background that differs from pixel to pixel, so that every write and every blend shows.
Picture Background() {
  Picture picture{};
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
  return picture;
}

uint8_t Blend(uint8_t under, uint8_t colour) {
  return static_cast<uint8_t>((colour & 0xF0) | (((under & 0x0F) + (colour & 0x0F)) >> 1));
}

// The expected picture, from the geometry in its column form: font pixel (j, r) of character
// c (from 1) covers columns x + 8 (c - 1) s + 1 + j s + slant, s columns wide; rows y + r for
// plain text, else y + (r + 1) t onward, t rows high.
Picture Expected(Op op, int x, int y, const std::string& text, int colour, int s, int t,
                 bool italic) {
  Picture picture = Background();
  const int n = static_cast<int>(text.size());
  if (op == Op::Plain) s = t = 1;
  if (x == 320) x = 160 - 4 * n * s;
  for (int c = 1; c <= n; ++c) {
    const auto code = static_cast<uint8_t>(text[static_cast<size_t>(c - 1)]);
    for (int r = 0; r < 8; ++r) {
      const int slant = italic ? 8 - r : 0;
      const auto shade = static_cast<uint8_t>(colour + r);
      for (int j = 0; j < 8; ++j) {
        if (((pc::RomFontByte(code, r) >> (7 - j)) & 1) == 0) continue;
        const int left = x + 8 * (c - 1) * s + 1 + j * s + slant;
        const int top = op == Op::Plain ? y + r : y + (r + 1) * t;
        for (int row = top; row < top + t; ++row) {
          for (int column = left; column < left + s; ++column) {
            if (row < 0 || row > 199 || column < 0 || column > 319) continue;
            uint8_t& p = picture[static_cast<size_t>(row * 320 + column)];
            p = op == Op::Translucent ? Blend(p, shade) : shade;
          }
        }
      }
    }
  }
  return picture;
}

Picture Draw(Op op, int16_t x, int16_t y, const std::string& text, int16_t colour, int16_t s,
             int16_t t, int16_t italic, const Picture& start = Background()) {
  Picture picture = start;
  switch (op) {
    case Op::Plain:
      textgen::DrawText(picture.data(), x, y, text, colour, italic);
      break;
    case Op::Scaled:
      textgen::DrawTextScaled(picture.data(), x, y, text, colour, s, t, italic);
      break;
    case Op::Translucent:
      textgen::DrawTextTranslucent(picture.data(), x, y, text, colour, s, t, italic);
      break;
  }
  return picture;
}

struct Box {
  int left = 320, top = 200, right = -1, bottom = -1;
  int changed = 0;
};

// Where a drawing differs from the picture it started from.
Box Changes(const Picture& picture, const Picture& background = Background()) {
  Box box;
  for (int i = 0; i < pc::kPictureBytes; ++i) {
    if (picture[static_cast<size_t>(i)] == background[static_cast<size_t>(i)]) continue;
    box.left = std::min(box.left, i % 320);
    box.right = std::max(box.right, i % 320);
    box.top = std::min(box.top, i / 320);
    box.bottom = std::max(box.bottom, i / 320);
    ++box.changed;
  }
  return box;
}

class Text : public ::testing::Test {
 protected:
  testing_support::TestMachine machine_;
};

// The full block of the font shows the cell itself: every pixel of it set.
constexpr char kFullBlock = 31;
// Measuring cells on black: no colour drawn below is 0.
const Picture kBlack{};

TEST_F(Text, OneCellStartsOnePixelRightOfX) {
  const std::string block(1, kFullBlock);
  Picture plain = Draw(Op::Plain, 0, 0, block, 16, 1, 1, 0, kBlack);
  Box cell = Changes(plain, kBlack);
  EXPECT_EQ(cell.left, 1);
  EXPECT_EQ(cell.right, 8);
  EXPECT_EQ(cell.top, 0);
  EXPECT_EQ(cell.bottom, 7);
  EXPECT_EQ(cell.changed, 64);
  EXPECT_EQ(plain[0 * 320 + 1], 16);  // top row in colour
  EXPECT_EQ(plain[7 * 320 + 8], 23);  // bottom row in colour + 7

  // Scaled cells begin one scaled row below y.
  Box scaled = Changes(Draw(Op::Scaled, 0, 0, block, 16, 2, 3, 0, kBlack), kBlack);
  EXPECT_EQ(scaled.left, 1);
  EXPECT_EQ(scaled.right, 16);
  EXPECT_EQ(scaled.top, 3);
  EXPECT_EQ(scaled.bottom, 26);
  EXPECT_EQ(scaled.changed, 16 * 24);
}

TEST_F(Text, CentringAtX320) {
  const std::string four(4, kFullBlock);
  Box plain = Changes(Draw(Op::Plain, 320, 50, four, 16, 1, 1, 0, kBlack), kBlack);
  EXPECT_EQ(plain.left, 145);
  EXPECT_EQ(plain.right, 176);
  Box scaled = Changes(Draw(Op::Scaled, 320, 50, four, 16, 2, 3, 0, kBlack), kBlack);
  EXPECT_EQ(scaled.left, 129);
  EXPECT_EQ(scaled.right, 192);
  // Only exactly 320 centres: 319 starts the text at column 320, outside the picture.
  EXPECT_EQ(Changes(Draw(Op::Plain, 319, 50, four, 16, 1, 1, 0, kBlack), kBlack).changed, 0);
  EXPECT_TRUE(Draw(Op::Plain, 320, 50, "Menu", 16, 1, 1, 0) ==
              Draw(Op::Plain, 144, 50, "Menu", 16, 1, 1, 0));
}

TEST_F(Text, ItalicShiftsRowsByEightDownToOne) {
  const std::string block(1, kFullBlock);
  for (Op op : {Op::Plain, Op::Scaled}) {
    for (int16_t scale : {int16_t{1}, int16_t{3}}) {
      Picture picture = Draw(op, 0, 0, block, 16, scale, scale, 1, kBlack);
      const int cell_height = op == Op::Plain ? 1 : scale;
      const int first_row = op == Op::Plain ? 0 : scale;
      const int width = op == Op::Plain ? 8 : 8 * scale;
      for (int r = 0; r < 8; ++r) {
        const int row = first_row + r * cell_height;
        int left = 320;
        for (int column = 0; column < 320; ++column) {
          if (picture[static_cast<size_t>(row * 320 + column)] == 16 + r) {
            left = std::min(left, column);
          }
        }
        EXPECT_EQ(left, 1 + 8 - r) << "row " << r << " scale " << scale;
        EXPECT_EQ(picture[static_cast<size_t>(row * 320 + left + width - 1)], 16 + r);
      }
    }
  }
}

// Every operation against the column form of the geometry, over texts of real glyphs, slanted
// and upright, inside the picture and cut at each of its edges.
TEST_F(Text, MatchesTheGeometryEverywhere) {
  struct Case {
    const char* why;
    int16_t x, y;
    std::string text;
    int16_t colour, xscale, yscale, italic;
  };
  const Case cases[] = {
      {"upright", 10, 20, "Stars in menu", 32, 1, 1, 0},
      {"italic", 10, 20, "Quit? Y/N", 32, 1, 1, 1},
      {"italic, any flag but 0", 10, 20, "Quit? Y/N", 32, 1, 1, -7},
      {"scaled", 3, 5, "Demo", 64, 2, 3, 0},
      {"scaled italic", 3, 5, "gjpqy", 64, 3, 2, 1},
      {"centred", 320, 90, "About", 100, 2, 2, 1},
      {"past the left edge", -13, 40, "Options", 48, 2, 2, 1},
      {"above the top edge", 40, -5, "Options", 48, 2, 2, 0},
      {"past the right edge", 290, 40, "Options", 48, 2, 2, 1},
      {"past the bottom edge", 40, 190, "Options", 48, 2, 2, 0},
      {"far outside", -2000, 3000, "Options", 48, 2, 2, 0},
      {"colour wraps past 255", 10, 20, "Wrap", 250, 2, 1, 0},
      {"negative colour uses its low 8 bits", 10, 20, "Low", -6, 1, 2, 0},
      {"codes past 127 draw nothing but advance", 10, 20,
       "A\x80\xFF"
       "B",
       32, 1, 1, 0},
      {"empty text", 10, 20, "", 32, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    for (Op op : {Op::Plain, Op::Scaled, Op::Translucent}) {
      SCOPED_TRACE(static_cast<int>(op));
      EXPECT_TRUE(Draw(op, c.x, c.y, c.text, c.colour, c.xscale, c.yscale, c.italic) ==
                  Expected(op, c.x, c.y, c.text, c.colour, c.xscale, c.yscale, c.italic != 0));
    }
  }
  EXPECT_TRUE(Changes(Draw(Op::Plain, 10, 20, "", 32, 1, 1, 0)).changed == 0);
  EXPECT_TRUE(Draw(Op::Plain, 10, 20,
                   "A\x80"
                   "B",
                   32, 1, 1, 0) == Draw(Op::Plain, 10, 20, "A B", 32, 1, 1, 0));
}

TEST_F(Text, ColourRowsWrapPast255) {
  const std::string block(1, kFullBlock);
  Picture picture = Draw(Op::Plain, 0, 0, block, 250, 1, 1, 0);
  const std::array<uint8_t, 8> rows = {250, 251, 252, 253, 254, 255, 0, 1};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(picture[static_cast<size_t>(r * 320 + 4)], rows[r]);
}

TEST_F(Text, ScalesBelowOneDrawNothing) {
  for (int16_t bad : {int16_t{0}, int16_t{-2}}) {
    for (Op op : {Op::Scaled, Op::Translucent}) {
      EXPECT_EQ(Changes(Draw(op, 10, 10, "Options", 32, bad, 2, 0)).changed, 0);
      EXPECT_EQ(Changes(Draw(op, 10, 10, "Options", 32, 2, bad, 0)).changed, 0);
    }
  }
}

}  // namespace
