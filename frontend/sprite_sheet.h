// SPDX-License-Identifier: GPL-2.0-or-later
// The sprite sheet file and the index of its sprites.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "frontend/state.h"

namespace frontend {

void LoadSpriteSheet(const std::string& name, SpriteWords& sheet);
void BuildSpriteIndex(const SpriteWords& sheet, SpriteWords& index);
// The record of sprite k (1-based) of a sheet and its index, as DrawSprite reads it, up to the
// end of the sheet.
std::span<const uint8_t> SpriteRecord(const SpriteWords& sheet, const SpriteWords& index,
                                      int16_t k);

}  // namespace frontend
