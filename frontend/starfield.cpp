// The starfield: placement, projection, colour by depth and replacement of stars out of view.
#include "frontend/starfield.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>

#include "frontend/state.h"
#include "gfx/machine.h"
#include "runtime/int16.h"

namespace frontend {

namespace {

constexpr auto kModule = runtime::Module::RUNVQ;
// Every coordinate the starfield computes fits in 16 bits, so the conversion never overflows.
int16_t Round16(double value) {
  return runtime::ToInt16(value, kModule);
}

// A new position far away: x, then y, from two fresh numbers.
void PlaceFar(Star& star) {
  star.x = Round16(50000.0 * state.random.Next() - 25000.0);
  star.y = Round16(40000.0 * state.random.Next() - 20000.0);
}

// Adding and taking away 1.5 * 2^52 leaves the nearest integer, a half to the even one, in the
// default rounding mode: runtime::RoundHalfEven without its branches, for values far below 2^51.
static_assert(FLT_EVAL_METHOD == 0, "the rounding needs doubles evaluated as doubles");
constexpr double kRoundingShift = 6755399441055744.0;

// round(10 - z / 20) for every depth a drawn star can have, and more.
constexpr int kColourDepths = 256;
struct ColourTable {
  std::array<uint8_t, kColourDepths> colour{};
  ColourTable() {
    for (int z = 0; z < kColourDepths; ++z) {
      colour[static_cast<size_t>(z)] =
          static_cast<uint8_t>(runtime::RoundHalfEven(10.0 - z / 20.0));
    }
  }
};
const ColourTable kColours;

uint8_t DepthColour(int z) {
  if (z < kColourDepths) return kColours.colour[static_cast<size_t>(z)];
  return static_cast<uint8_t>(static_cast<int16_t>(runtime::RoundHalfEven(10.0 - z / 20.0)));
}

// Where a star projects: row * 320 + column, rows 0 to 299; kOutOfView when it must be placed
// anew. Rows 200 to 299 keep the star in flight below the picture, where PutPixel draws nothing.
constexpr int32_t kOutOfView = -1;
constexpr int32_t kPictureBytes = gfx::kPictureBytes;

// x and y go through the same steps side by side, two doubles in one register.
using Pair = double __attribute__((vector_size(16)));

int32_t Project(const Star& star) {
  const int z = star.z;
  // The depth test comes first, so that z = 0 in a table never placed divides nothing.
  const double depth = z > 4 ? z : 1;
  constexpr Pair kCentre = {160.0, 100.0};
  constexpr Pair kShift = {kRoundingShift, kRoundingShift};
  const Pair position = {static_cast<double>(star.x), static_cast<double>(star.y)};
  const Pair projected = ((position / Pair{depth, depth} + kCentre) + kShift) - kShift;
  // Already whole numbers, and within 16 bits: the conversions are exact.
  const auto column = static_cast<int32_t>(projected[0]);
  const auto row = static_cast<int32_t>(projected[1]);
  const bool in_view =
      (z > 4) & (static_cast<uint32_t>(column) <= 319u) & (static_cast<uint32_t>(row) <= 299u);
  return in_view ? row * 320 + column : kOutOfView;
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
    Star& star = state.stars(i);
    star.z = Round16(200.0 * state.random.Next() + 1.0);
    PlaceFar(star);
  }
}

void UpdateStarfield() {
  const int32_t last = state.Settings.menuStars;
  // Indices past the table stop the program, but only after every star in it has been handled.
  const int32_t last_in_table = std::min(last, state.stars.kLast);
  uint8_t undrawn = 0;  // the writes of stars below the picture go here
  const auto picture = reinterpret_cast<uintptr_t>(state.FrameBuffer.data());
  const auto spare = reinterpret_cast<uintptr_t>(&undrawn);
  for (int32_t i = 0; i <= last_in_table; ++i) {
    Star& star = state.stars(i);
    const int32_t at = Project(star);
    if (at == kOutOfView) {
      star.z = 200;
      PlaceFar(star);
      continue;
    }
    // Which stars are below the picture follows no pattern, so the target is picked with a
    // mask rather than a branch the processor would keep guessing wrong.
    const uintptr_t keep = 0 - static_cast<uintptr_t>(at < kPictureBytes);
    const uintptr_t target = ((picture + static_cast<uintptr_t>(at)) & keep) | (spare & ~keep);
    *reinterpret_cast<uint8_t*>(target) = DepthColour(star.z);
    star.z = static_cast<int16_t>(star.z - 1);
  }
  if (last > state.stars.kLast) static_cast<void>(state.stars(state.stars.kLast + 1));
}

}  // namespace frontend
