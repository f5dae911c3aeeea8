// SPDX-License-Identifier: GPL-2.0-or-later
// Strings drawn glyph row by glyph row from the machine's 8 x 8 font, in colour + row.
#include "textgen/text.h"

#include <cstddef>
#include <cstdint>

#include "gfx/primitives.h"
#include "pc/machine.h"
#include "runtime/int16.h"

namespace textgen {

namespace {

constexpr int16_t kCentreMark = 320;

// The font holds codes 0 to 127 only. Codes 128 to 255 draw nothing but still take their 8
// (or 8 * xscale) columns, so the characters after them stay where they belong.
bool HasGlyph(uint8_t code) {
  return code < 128;
}

// Calls plot(character number from 1, bit f, glyph row r, slant, row colour) for every set font
// pixel, characters first to last, rows top down, bits 0 (rightmost) to 7. The slant is the
// italic shift of row r (8 - r, or 0 when upright); the row colour is colour + r, wrapped.
template <class Plot>
void ForEachFontPixel(const std::string& text, int16_t colour, int16_t italic, Plot plot) {
  for (size_t c = 1; c <= text.size(); ++c) {
    const auto code = static_cast<uint8_t>(text[c - 1]);
    if (!HasGlyph(code)) continue;
    for (int r = 0; r < 8; ++r) {
      const uint8_t bits = pc::RomFontByte(code, r);
      if (bits == 0) continue;
      const int slant = italic != 0 ? 8 - r : 0;
      const int16_t row_colour = runtime::Wrap16(int64_t{colour} + r);
      for (int f = 0; f < 8; ++f) {
        if ((bits >> f) & 1) plot(c, f, r, slant, row_colour);
      }
    }
  }
}

int64_t Characters(const std::string& text) {
  return static_cast<int64_t>(text.size());
}

}  // namespace

void DrawText(uint8_t* picture, int16_t x, int16_t y, const std::string& text, int16_t colour,
              int16_t italic) {
  const int16_t left = x == kCentreMark ? runtime::Wrap16(160 - 4 * Characters(text)) : x;
  const int16_t top = y;
  ForEachFontPixel(text, colour, italic, [&](size_t c, int f, int r, int slant, int16_t shade) {
    const int64_t reference = left + 8 * static_cast<int64_t>(c);
    gfx::PutPixel(picture, runtime::Wrap16(reference - f + slant),
                  runtime::Wrap16(int64_t{top} + r), shade);
  });
}

namespace {

template <class Box>
void DrawScaled(int16_t x, int16_t y, const std::string& text, int16_t colour, int16_t xscale,
                int16_t yscale, int16_t italic, Box box) {
  // A font pixel less than one picture pixel wide or high covers nothing.
  if (xscale < 1 || yscale < 1) return;
  const int64_t sx = xscale;
  const int64_t sy = yscale;
  const int16_t left = x == kCentreMark ? runtime::Wrap16(160 - 4 * Characters(text) * sx) : x;
  const int16_t top = y;
  ForEachFontPixel(text, colour, italic, [&](size_t c, int f, int r, int slant, int16_t shade) {
    // The slant is in picture pixels, not scaled; the glyph starts one scaled row below y.
    const int64_t reference = left + 8 * static_cast<int64_t>(c) * sx;
    box(runtime::Wrap16(reference - (f + 1) * sx + 1 + slant), runtime::Wrap16(top + (r + 1) * sy),
        runtime::Wrap16(reference - f * sx + slant), runtime::Wrap16(top + (r + 2) * sy - 1),
        shade);
  });
}

}  // namespace

void DrawTextScaled(uint8_t* picture, int16_t x, int16_t y, const std::string& text, int16_t colour,
                    int16_t xscale, int16_t yscale, int16_t italic) {
  DrawScaled(x, y, text, colour, xscale, yscale, italic,
             [picture](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade) {
               gfx::FillBox(picture, x1, y1, x2, y2, shade);
             });
}

void DrawTextTranslucent(uint8_t* picture, int16_t x, int16_t y, const std::string& text,
                         int16_t colour, int16_t xscale, int16_t yscale, int16_t italic) {
  DrawScaled(x, y, text, colour, xscale, yscale, italic,
             [picture](int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t shade) {
               gfx::TranslucentBox(picture, x1, y1, x2, y2, shade);
             });
}

}  // namespace textgen
