// SPDX-License-Identifier: GPL-2.0-or-later
// The sprites of the bundled logo.gfx: 1 the title logo, 2 the corner emblem.
#pragma once

#include <vector>

#include "imageio/sprite_sheet_writer.h"

namespace assets {

std::vector<imageio::SpriteImage> DesignLogoSprites();

}  // namespace assets
