// SPDX-License-Identifier: GPL-2.0-or-later
// The four-byte records of the 1,024-byte palette layout.
#pragma once

#include <cstdint>

namespace palette {

struct PalRecordComponents {
  int32_t red;
  int32_t green;
  int32_t blue;
};

// A little-endian signed 32-bit record unpacked by truncating divisions: for a record whose top
// byte is 80h or above the components differ from its bytes, and those are what the adapter gets.
inline PalRecordComponents UnpackPalRecord(const uint8_t* record) {
  auto v = static_cast<int32_t>(uint32_t{record[0]} | uint32_t{record[1]} << 8 |
                                uint32_t{record[2]} << 16 | uint32_t{record[3]} << 24);
  int32_t blue = v / 65536;
  int32_t rest = v - 65536 * blue;
  int32_t green = rest / 256;
  int32_t red = rest - 256 * green;
  return {red, green, blue};
}

}  // namespace palette
