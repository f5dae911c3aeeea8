// SPDX-License-Identifier: GPL-2.0-or-later
// The four fades: single-precision working tables, one retrace per step, the write right after.
//
// A step count of 32767 is handled like any other: the steps are counted in 32 bits, so the fade
// runs its 32767 steps (about 7.8 minutes of display time) and ends on the goal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "palette/palette.h"
#include "pc/machine.h"
#include "runtime/checked_array.h"
#include "runtime/error_stop.h"
#include "runtime/int16.h"

namespace palette {

namespace {

using runtime::Module;

constexpr size_t kPaletteBytes = pc::kDacBytes;

// Indexed by component (0 red, 1 green, 2 blue), then by entry 0 to 255, checked.
using FadeTable = std::array<runtime::FixedArray<float, 0, 255, Module::ZUBPAL>, 3>;

// Where the goal of a component comes from: a colour or a target palette.
struct Goal {
  int16_t colour[3] = {0, 0, 0};
  const PaletteString* target = nullptr;
};

// The range fades set the index per entry; the whole-palette fades write once from entry 0.
struct Range {
  int16_t* first = nullptr;
  int16_t* last = nullptr;
};

uint8_t ComponentByte(float value) {
  // Rounded half to even into a 16-bit integer, of which the adapter gets the low 8 bits. Only
  // a goal near the 16-bit limits over thousands of steps can drift past them: "Overflow".
  return static_cast<uint8_t>(
      runtime::ToInt16(static_cast<long double>(value), Module::ZUBPAL, runtime::Site(1)));
}

void Fade(const Range& range, const Goal& goal, int16_t& steps) {
  FadeTable current;
  FadeTable increment;
  FadeTable target;

  PaletteString start;
  ReadPalette(start);
  for (int32_t k = 0; k < 256; ++k) {
    for (size_t c = 0; c < 3; ++c) {
      current[c](k, runtime::Site(3)) = static_cast<uint8_t>(start[static_cast<size_t>(k) * 3 + c]);
    }
  }

  if (goal.target != nullptr) {
    const PaletteString& bytes = *goal.target;
    for (size_t n = 0; n < kPaletteBytes; ++n) {
      if (n >= bytes.size()) {
        runtime::ErrorStop(runtime::RunError::IllegalFunctionCall, Module::ZUBPAL,
                           runtime::Site(2));
      }
      target[n % 3](static_cast<int32_t>(n / 3), runtime::Site(4)) = static_cast<uint8_t>(bytes[n]);
    }
  }

  if (steps < 1) steps = 1;
  if (range.first != nullptr && *range.first > *range.last) std::swap(*range.first, *range.last);

  const int32_t first = range.first != nullptr ? *range.first : 0;
  const int32_t last = range.last != nullptr ? *range.last : 255;
  const long double divisor = steps;
  // An entry outside the tables stops here, before anything is written.
  for (int32_t k = first; k <= last; ++k) {
    for (size_t c = 0; c < 3; ++c) {
      long double goal_value =
          goal.target != nullptr ? target[c](k, runtime::Site(5)) : goal.colour[c];
      auto d = static_cast<float>(goal_value -
                                  static_cast<long double>(current[c](k, runtime::Site(6))));
      increment[c](k, runtime::Site(7)) = static_cast<float>(static_cast<long double>(d) / divisor);
    }
  }

  const int32_t n = steps;
  for (int32_t s = 1; s <= n; ++s) {
    // The arithmetic is done before the wait so that the write lands in the vertical blank.
    for (int32_t k = first; k <= last; ++k) {
      for (size_t c = 0; c < 3; ++c) {
        current[c](k, runtime::Site(8)) =
            static_cast<float>(static_cast<long double>(current[c](k, runtime::Site(9))) +
                               static_cast<long double>(increment[c](k, runtime::Site(10))));
      }
    }

    while ((pc::InPort(pc::kInputStatusPort) & pc::kRetraceBit) != 0) {
    }
    while ((pc::InPort(pc::kInputStatusPort) & pc::kRetraceBit) == 0) {
    }

    if (range.first == nullptr) {
      pc::OutPort(pc::kDacWriteIndexPort, 0);
      for (int32_t k = 0; k < 256; ++k) {
        for (size_t c = 0; c < 3; ++c)
          pc::OutPort(pc::kDacDataPort, ComponentByte(current[c](k, runtime::Site(11))));
      }
    } else {
      for (int32_t k = first; k <= last; ++k) {
        pc::OutPort(pc::kDacWriteIndexPort, static_cast<uint8_t>(k));
        for (size_t c = 0; c < 3; ++c)
          pc::OutPort(pc::kDacDataPort, ComponentByte(current[c](k, runtime::Site(12))));
      }
    }
  }
}

}  // namespace

void FadeToColour(int16_t red, int16_t green, int16_t blue, int16_t& steps) {
  Fade(Range{}, Goal{{red, green, blue}, nullptr}, steps);
}

void FadeToPalette(const PaletteString& target, int16_t& steps) {
  Fade(Range{}, Goal{{}, &target}, steps);
}

void FadeRangeToPalette(int16_t& first, int16_t& last, const PaletteString& target,
                        int16_t& steps) {
  Fade(Range{&first, &last}, Goal{{}, &target}, steps);
}

void FadeRangeToColour(int16_t& first, int16_t& last, int16_t red, int16_t green, int16_t blue,
                       int16_t& steps) {
  Fade(Range{&first, &last}, Goal{{red, green, blue}, nullptr}, steps);
}

}  // namespace palette
