// SPDX-License-Identifier: GPL-2.0-or-later
// The colour a DAC entry shows, for everything that turns the DAC into pixels or files: the
// adapter keeps 6 bits of each component, and levels 0 to 63 spread over 0 to 255 evenly.
#pragma once

#include <cstdint>

namespace pc {

// A component's six-bit level as an eight-bit colour, rounded to the nearest: v * 255 + 31 over
// 63. Bits above the sixth are not the adapter's and are dropped.
constexpr uint8_t DacLevelTo8Bit(uint8_t level) {
  return static_cast<uint8_t>((static_cast<unsigned>(level & 0x3F) * 255u + 31u) / 63u);
}

}  // namespace pc
