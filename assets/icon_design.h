// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop icon, drawn from the logo's corner emblem.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imageio/sprite_sheet_writer.h"
#include "pc/machine.h"

namespace assets {

// SIZE x SIZE RGBA pixels, row by row: the sprite as the screen shows it (pixels 1.2 times as
// high as wide), 88 % of the icon's width, centred on a rounded tile of night sky; transparent
// outside the tile. A sprite of colour 0 only gives the bare tile.
std::vector<uint8_t> DrawIcon(const imageio::SpriteImage& sprite,
                              const std::array<uint8_t, pc::kDacBytes>& dac, int size);

}  // namespace assets
