// Text drawn with the machine's 8 x 8 font: plain, as solid scaled cells, or translucent.
// Every parameter is taken by reference and none is changed, also when the text is centred.
#pragma once

#include <cstdint>
#include <string>

// An x of exactly 320 centres the text horizontally.
void DrawText(uint8_t* picture, const int16_t& x, const int16_t& y, const std::string& text,
              const int16_t& colour, const int16_t& italic);
void DrawTextScaled(uint8_t* picture, const int16_t& x, const int16_t& y, const std::string& text,
                    const int16_t& colour, const int16_t& xscale, const int16_t& yscale,
                    const int16_t& italic);
void DrawTextTranslucent(uint8_t* picture, const int16_t& x, const int16_t& y,
                         const std::string& text, const int16_t& colour, const int16_t& xscale,
                         const int16_t& yscale, const int16_t& italic);
