// SPDX-License-Identifier: GPL-2.0-or-later
// The ten drawing primitives: mode switches, the retrace wait and seven operations on pictures.
// A picture is 64,000 bytes, 320 per row, row-major; the primitives take arguments by value,
// clip to the picture and never write outside it.
#pragma once

#include <cstdint>
#include <span>

namespace gfx {

void SetGraphicsMode();
void SetTextMode();
// Returns at the start of the next vertical retrace, never in the middle of one.
void WaitRetrace();

void CopyPicture(uint8_t* destination, const uint8_t* source);
void ClearPicture(uint8_t* picture, int16_t colour);
void PutPixel(uint8_t* picture, int16_t x, int16_t y, int16_t colour);
void DrawBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void FillBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// Keeps the colour's block of 16 entries and averages the shades (the low four bits).
void TranslucentBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    int16_t colour);
// sprite: the record (width x 8, height, pixels) up to the end of the storage that holds it, so
// that a record running past its sheet draws only what lies inside.
void DrawSprite(uint8_t* picture, int16_t x, int16_t y, std::span<const uint8_t> sprite);

}  // namespace gfx
