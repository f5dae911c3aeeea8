// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's 8 x 8 character font for codes 0 to 127, of this project's own design.
#pragma once

#include <array>
#include <cstdint>

namespace emu {

// kRomFont[code][row]: row 0 is the top, bit 7 the leftmost pixel.
extern const std::array<std::array<uint8_t, 8>, 128> kRomFont;

}  // namespace emu
