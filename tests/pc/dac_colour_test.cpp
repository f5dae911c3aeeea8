// SPDX-License-Identifier: GPL-2.0-or-later
// The colour of a DAC level, for every byte: the nearest of 256 levels, the bits above six dropped.
#include "pc/dac_colour.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DacColour, EveryLevelIsTheNearestEightBitColourAndHighBitsAreDropped) {
  EXPECT_EQ(pc::DacLevelTo8Bit(0), 0);
  EXPECT_EQ(pc::DacLevelTo8Bit(63), 255);
  for (int b = 0; b < 256; ++b) {
    const int level = b & 0x3F;
    const long nearest = std::lround(level * 255.0 / 63.0);
    EXPECT_EQ(pc::DacLevelTo8Bit(static_cast<uint8_t>(b)), nearest) << b;
  }
}

}  // namespace
