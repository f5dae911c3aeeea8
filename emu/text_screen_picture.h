// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text screen as the display shows it: each cell an 8 x 8 character of the ROM font.
#pragma once

#include <cstdint>
#include <vector>

#include "emu/text_screen.h"

namespace emu {

inline constexpr int kTextPictureWidth = TextScreen::kColumns * 8;  // 640
inline constexpr int kTextPictureHeight = TextScreen::kRows * 8;    // 200

// Row-major, 1 where a character's pixel is lit, 0 elsewhere; codes past the font draw nothing.
std::vector<uint8_t> DrawTextScreen(const TextScreen& screen);

}  // namespace emu
