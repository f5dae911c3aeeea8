// SPDX-License-Identifier: GPL-2.0-or-later
// The bundled palette, designed for how the menu uses its colours.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace assets {

// Colour indices of the ramps the logo is shaded from.
inline constexpr int kChromeRamp = 48;  // 48..63: outline black-blue to white
inline constexpr int kGoldRamp = 64;    // 64..79: dark bronze to pale gold
inline constexpr int kGlowRamp = 80;    // 80..95: deep teal to white-cyan

// 768 bytes: red, green, blue (0 to 63) of colours 0 to 255.
std::array<uint8_t, pc::kDacBytes> DesignPalette();

}  // namespace assets
