// SPDX-License-Identifier: GPL-2.0-or-later
// The 8 x 8 font as the text library reads it, and the sheet in docs/ that shows every glyph.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "emu/rom_font.h"
#include "imageio/png_file.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"
#include "textgen/text.h"

namespace {

using Glyph = std::array<uint8_t, 8>;

Glyph MachineGlyph(int code) {
  Glyph glyph{};
  for (int row = 0; row < 8; ++row) {
    glyph[static_cast<size_t>(row)] = pc::RomFontByte(static_cast<uint8_t>(code), row);
  }
  return glyph;
}

bool Blank(const Glyph& glyph) {
  for (uint8_t bits : glyph) {
    if (bits != 0) return false;
  }
  return true;
}

TEST(Font, MachineServesTheFontAndNothingPastCode127) {
  testing_support::TestMachine test_machine;
  for (int code = 0; code < 128; ++code) {
    EXPECT_EQ(MachineGlyph(code), emu::kRomFont[static_cast<size_t>(code)]) << code;
  }
  for (int code = 128; code < 256; ++code) EXPECT_TRUE(Blank(MachineGlyph(code))) << code;
}

TEST(Font, PrintableGlyphsAreDrawnDistinctAndKeepTheGapColumn) {
  EXPECT_TRUE(Blank(emu::kRomFont[' ']));
  EXPECT_TRUE(Blank(emu::kRomFont[0]));
  std::set<Glyph> seen;
  for (int code = 33; code <= 126; ++code) {
    const Glyph& glyph = emu::kRomFont[static_cast<size_t>(code)];
    EXPECT_FALSE(Blank(glyph)) << "'" << static_cast<char>(code) << "'";
    EXPECT_TRUE(seen.insert(glyph).second) << "'" << static_cast<char>(code) << "' repeats a glyph";
  }
  for (int code = 32; code <= 126; ++code) {
    for (uint8_t bits : emu::kRomFont[static_cast<size_t>(code)]) {
      EXPECT_EQ(bits & 1, 0) << "'" << static_cast<char>(code) << "' fills the gap column";
    }
  }
}

TEST(Font, OnlyDescendersReachTheBottomRow) {
  const std::string descenders = "gjpqy,;_";
  for (int code = 32; code <= 126; ++code) {
    const bool descends = emu::kRomFont[static_cast<size_t>(code)][7] != 0;
    const bool expected = descenders.find(static_cast<char>(code)) != std::string::npos;
    EXPECT_EQ(descends, expected) << "'" << static_cast<char>(code) << "'";
  }
}

// All 128 glyphs at four times their size on a grid, then sample lines drawn by DrawText at
// twice their size, so that both the glyphs and the text they make can be looked at.
imageio::IndexedImage RenderSheet() {
  constexpr int kScale = 4;
  constexpr int kGap = 4;
  constexpr int kCell = 8 * kScale + kGap;
  constexpr int kSampleScale = 2;
  const std::array<std::string, 5> samples = {
      "The quick brown fox jumps over the",     "lazy dog. THE QUICK BROWN FOX JUMPS",
      "OVER THE LAZY DOG! 0123456789",          "(){}[]<>/\\|?!@#$%^&*-+=_~`'\",.:;",
      "Demo version  Stars in menu  Quit? Y/N",
  };
  constexpr uint8_t kBackground = 0, kGrid = 1, kInk = 2;  // rows of a line: colours 2 to 9
  const int grid_height = 8 * kCell + kGap;
  const int sample_rows = static_cast<int>(samples.size()) * 10;

  imageio::IndexedImage sheet;
  sheet.width = 320 * kSampleScale + 2 * kGap;
  sheet.height = grid_height + sample_rows * kSampleScale + kGap;
  sheet.pixels.assign(static_cast<size_t>(sheet.width * sheet.height), kGrid);
  sheet.palette = {{16, 16, 40}, {70, 70, 90}};
  for (int shade = 0; shade < 8; ++shade) {
    sheet.palette.push_back(
        {static_cast<uint8_t>(255 - 12 * shade), static_cast<uint8_t>(255 - 8 * shade), 255});
  }
  auto put = [&](int x, int y, uint8_t colour) {
    sheet.pixels[static_cast<size_t>(y * sheet.width + x)] = colour;
  };

  for (int code = 0; code < 128; ++code) {
    const int left = kGap + (code % 16) * kCell;
    const int top = kGap + (code / 16) * kCell;
    const Glyph glyph = MachineGlyph(code);
    for (int y = 0; y < 8 * kScale; ++y) {
      for (int x = 0; x < 8 * kScale; ++x) {
        const bool set = (glyph[static_cast<size_t>(y / kScale)] >> (7 - x / kScale)) & 1;
        put(left + x, top + y, set ? kInk : kBackground);
      }
    }
  }

  std::array<uint8_t, pc::kPictureBytes> picture{};
  for (size_t line = 0; line < samples.size(); ++line) {
    const int16_t x = -1;  // the text starts one pixel right of x
    const auto y = static_cast<int16_t>(line * 10 + 1);
    textgen::DrawText(picture.data(), x, y, samples[line], kInk, 0);
  }
  for (int y = 0; y < sample_rows * kSampleScale; ++y) {
    for (int x = 0; x < 320 * kSampleScale; ++x) {
      put(kGap + x, grid_height + y,
          picture[static_cast<size_t>((y / kSampleScale) * 320 + x / kSampleScale)]);
    }
  }
  return sheet;
}

// The sheet in docs/ must show the font as it is; a fresh one is left in the build folder.
TEST(Font, SheetInDocsShowsTheCurrentFont) {
  testing_support::TestMachine test_machine;
  const imageio::IndexedImage sheet = RenderSheet();
  const std::string fresh = std::string(RUNVQ_BIN_DIR) + "/font-sheet.png";
  ASSERT_EQ(imageio::WriteIndexedPng(fresh, sheet), "");
  imageio::IndexedImage committed;
  const std::string docs = std::string(RUNVQ_SOURCE_DIR) + "/docs/font-sheet.png";
  ASSERT_EQ(imageio::ReadIndexedPng(docs, committed), "") << "copy " << fresh << " to " << docs;
  EXPECT_EQ(committed.width, sheet.width);
  EXPECT_EQ(committed.height, sheet.height);
  EXPECT_TRUE(committed.pixels == sheet.pixels)
      << "the font changed: copy " << fresh << " to " << docs;
  EXPECT_TRUE(committed.palette == sheet.palette);
}

}  // namespace
