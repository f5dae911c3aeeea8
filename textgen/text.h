// SPDX-License-Identifier: GPL-2.0-or-later
// Text drawn with the machine's 8 x 8 font: plain, as solid scaled cells, or translucent.
// Nothing is written back to the caller, also when the text is centred, so every number is taken
// by value.
#pragma once

#include <cstdint>
#include <string>

namespace textgen {

// An x of exactly 320 centres the text horizontally.
void DrawText(uint8_t* picture, int16_t x, int16_t y, const std::string& text, int16_t colour,
              int16_t italic);
void DrawTextScaled(uint8_t* picture, int16_t x, int16_t y, const std::string& text, int16_t colour,
                    int16_t xscale, int16_t yscale, int16_t italic);
void DrawTextTranslucent(uint8_t* picture, int16_t x, int16_t y, const std::string& text,
                         int16_t colour, int16_t xscale, int16_t yscale, int16_t italic);

}  // namespace textgen
