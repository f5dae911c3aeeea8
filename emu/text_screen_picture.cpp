// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the text screen's cells with the ROM font.
#include "emu/text_screen_picture.h"

#include "emu/rom_font.h"

namespace emu {

// Paints the screen's cells into a zeroed buffer of one byte per pixel, so trailing spaces, which
// Row trims, stay dark without being drawn.
std::vector<uint8_t> DrawTextScreen(const TextScreen& screen) {
  std::vector<uint8_t> picture(static_cast<size_t>(kTextPictureWidth) * kTextPictureHeight, 0);
  for (int r = 0; r < TextScreen::kRows; ++r) {
    const std::string row = screen.Row(r);
    for (size_t c = 0; c < row.size(); ++c) {
      const auto code = static_cast<uint8_t>(row[c]);
      if (code >= kRomFont.size()) continue;
      for (int y = 0; y < 8; ++y) {
        const uint8_t bits = kRomFont[code][static_cast<size_t>(y)];
        // Row 1, column 2, y 3 starts at (8 + 3) * 640 + 16 = 7056.
        uint8_t* out = &picture[static_cast<size_t>((r * 8 + y) * kTextPictureWidth) + c * 8];
        // Bit 7 lands at x = 0: 0x81 lights out[0] and out[7].
        for (int x = 0; x < 8; ++x) out[x] = (bits >> (7 - x)) & 1;
      }
    }
  }
  return picture;
}

}  // namespace emu
