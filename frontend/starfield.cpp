// SPDX-License-Identifier: GPL-2.0-or-later
// The starfield: placement, projection, colour by depth and replacement of stars out of view.
#include "frontend/starfield.h"

#include <algorithm>
#include <cstdint>

#include "frontend/state.h"
#include "gfx/primitives.h"
#include "runtime/int16.h"

namespace frontend {

namespace {

constexpr auto kModule = runtime::Module::RUNVQ;

// Every coordinate the starfield computes fits in 16 bits, so the conversion never overflows.
int16_t Round16(double value) {
  return runtime::ToInt16(value, kModule, runtime::Site(1));
}

// A new position far away: x, then y, from two fresh numbers.
void PlaceFar(Star& star) {
  star.x = Round16(50000.0 * state.random.Next() - 25000.0);
  star.y = Round16(40000.0 * state.random.Next() - 20000.0);
}

// Nearer stars are brighter: colour round(10 - z / 20), as a 16-bit value.
int16_t DepthColour(int16_t z) {
  return static_cast<int16_t>(runtime::RoundHalfEven(10.0 - z / 20.0));
}

}  // namespace

// xorshift64*: the 53 high bits of each output make a double in [0, 1).
double StarRandom::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const uint64_t out = state_ * 0x2545F4914F6CDD1Dull;
  return static_cast<double>(out >> 11) * 0x1.0p-53;
}

void PlaceStars() {
  for (int32_t i = state.stars.kFirst; i <= state.stars.kLast; ++i) {
    Star& star = state.stars(i, runtime::Site(2));
    star.z = Round16(200.0 * state.random.Next() + 1.0);
    PlaceFar(star);
  }
}

// Written as the formula reads. The whole table takes about 1 % of a 14.27 ms frame (the figure
// and its measurement in docs/performance.md), so no faster but harder form earns its place here.
void UpdateStarfield() {
  const int32_t last = state.Settings.menuStars;
  // Indices past the table stop the program, but only after every star in it has been handled.
  const int32_t last_in_table = std::min(last, state.stars.kLast);
  for (int32_t i = 0; i <= last_in_table; ++i) {
    Star& star = state.stars(i, runtime::Site(3));
    // The depth test comes first, so that a star at z = 0 (a table never placed) divides
    // nothing.
    if (star.z > 4) {
      const int16_t column = Round16(star.x / static_cast<double>(star.z) + 160.0);
      const int16_t row = Round16(star.y / static_cast<double>(star.z) + 100.0);
      // Rows 200 to 299 keep the star in flight below the picture, where PutPixel draws
      // nothing.
      if (column >= 0 && column <= 319 && row >= 0 && row <= 299) {
        gfx::PutPixel(state.FrameBuffer.data(), column, row, DepthColour(star.z));
        star.z = runtime::Sub16(star.z, 1);
        continue;
      }
    }
    star.z = 200;
    PlaceFar(star);
  }
  if (last > state.stars.kLast)
    static_cast<void>(state.stars(state.stars.kLast + 1, runtime::Site(4)));
}

}  // namespace frontend
