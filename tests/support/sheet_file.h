// SPDX-License-Identifier: GPL-2.0-or-later
// Sprite sheet files written by the tests themselves: the 7-byte header, then the words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/sprite_format.h"

namespace testing_support {

// The header with the given length field (by default the words' byte count), then the words,
// least significant byte first.
inline std::string SheetFile(const std::vector<uint16_t>& words, int length_field = -1) {
  const auto length = static_cast<uint16_t>(length_field < 0 ? words.size() * 2 : length_field);
  std::string bytes = {static_cast<char>(gfx::kSheetIdentifier), '\x00', '\xA0', '\x00', '\x00'};
  bytes += static_cast<char>(length & 0xFF);
  bytes += static_cast<char>(length >> 8);
  for (uint16_t w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>(w >> 8);
  }
  return bytes;
}

}  // namespace testing_support
