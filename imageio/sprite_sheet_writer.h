// SPDX-License-Identifier: GPL-2.0-or-later
// Writing sprite sheet files, for the tools and the asset build; the menu itself only reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/sprite_format.h"

namespace imageio {

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major, 0 transparent
};

// The file's bytes (gfx/sprite_format.h). Returns an error text for sprites the loader could not
// take back, empty on success.
std::string EncodeSpriteSheet(const std::vector<SpriteImage>& sprites, std::vector<uint8_t>& file);

}  // namespace imageio
