// SPDX-License-Identifier: GPL-2.0-or-later
// A truecolour frame as at most 256 colours, for GIF: exact when it has that few, else the most
// used colours exactly and every other one as the nearest of them.
#pragma once

#include <cstdint>
#include <vector>

#include "imageio/png_file.h"

namespace imageio {

// pixels: count 0xXXRRGGBB words. indices gets one entry per pixel into palette.
void ToColourTable(const uint32_t* pixels, size_t count, std::vector<uint8_t>& indices,
                   std::vector<Rgb>& palette);

}  // namespace imageio
