// SPDX-License-Identifier: GPL-2.0-or-later
// One-step fades, the negative and the rotations, entry by entry through the access routines.
//
// A range reaching 32767 is worked through like any other: the entry loops count in 32 bits, so
// the last entry is 32767 (255 at the adapter) and the loop ends there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "palette/palette.h"
#include "pc/machine.h"
#include "runtime/checked_array.h"
#include "runtime/error_stop.h"
#include "runtime/int16.h"

namespace palette {

namespace {

using runtime::Module;

constexpr size_t kPaletteBytes = pc::kDacBytes;
// Between two idle calls lie 63 working ones, enough to carry any component from 0 to 63.
constexpr int16_t kIdleCall = 64;

// The library's only state between calls: one counter per one-step routine.
struct StepCounters {
  int16_t rangeToColour = 0;
  int16_t rangeToPalette = 0;
};
StepCounters StepCounter;

// Counts the call; true on every 64th, which changes nothing.
bool IdleCall(int16_t& counter) {
  counter = runtime::Add16(counter, 1);
  if (counter < kIdleCall) return false;
  counter = 0;
  return true;
}

int16_t StepToward(int16_t value, int32_t goal) {
  if (goal > value) return runtime::Add16(value, 1);
  if (goal < value) return runtime::Sub16(value, 1);
  return value;
}

struct Rgb16 {
  int16_t red = 0, green = 0, blue = 0;
};

// The rotation table: one colour per entry from first to last.
std::vector<Rgb16> ReadRange(int32_t first, int32_t last) {
  std::vector<Rgb16> table(static_cast<size_t>(last - first + 1));
  for (int32_t k = first; k <= last; ++k) {
    Rgb16& colour = table[static_cast<size_t>(k - first)];
    ReadPaletteEntry(runtime::Wrap16(k), colour.red, colour.green, colour.blue);
  }
  return table;
}

void WriteRange(int32_t first, const std::vector<Rgb16>& table) {
  for (size_t i = 0; i < table.size(); ++i) {
    WritePaletteEntry(runtime::Wrap16(first + static_cast<int32_t>(i)), table[i].red,
                      table[i].green, table[i].blue);
  }
}

}  // namespace

void StepRangeToColour(int16_t& first, int16_t& last, int16_t red, int16_t green, int16_t blue) {
  if (first > last) std::swap(first, last);
  if (IdleCall(StepCounter.rangeToColour)) return;
  for (int32_t k = first; k <= last; ++k) {
    int16_t entry = runtime::Wrap16(k);
    int16_t r = 0, g = 0, b = 0;
    ReadPaletteEntry(entry, r, g, b);
    r = StepToward(r, red);
    g = StepToward(g, green);
    b = StepToward(b, blue);
    WritePaletteEntry(entry, r, g, b);
  }
}

void StepRangeToPalette(int16_t& first, int16_t& last, const PaletteString& target) {
  // The idle call comes before the exchange: it leaves an upside-down range as given.
  if (IdleCall(StepCounter.rangeToPalette)) return;
  std::array<runtime::FixedArray<int16_t, 0, 255, Module::ZUBPAL>, 3> goal;
  for (size_t n = 0; n < kPaletteBytes; ++n) {
    if (n >= target.size()) {
      runtime::ErrorStop(runtime::RunError::IllegalFunctionCall, Module::ZUBPAL, runtime::Site(1));
    }
    goal[n % 3](static_cast<int32_t>(n / 3), runtime::Site(2)) = static_cast<uint8_t>(target[n]);
  }
  if (first > last) std::swap(first, last);
  for (int32_t k = first; k <= last; ++k) {
    int16_t entry = runtime::Wrap16(k);
    int16_t r = 0, g = 0, b = 0;
    ReadPaletteEntry(entry, r, g, b);
    // An entry outside the table stops here, after its read and the steps of those before.
    r = StepToward(r, goal[0](k, runtime::Site(3)));
    g = StepToward(g, goal[1](k, runtime::Site(4)));
    b = StepToward(b, goal[2](k, runtime::Site(5)));
    WritePaletteEntry(entry, r, g, b);
  }
}

void NegatePalette() {
  for (int16_t k = 0; k < 256; ++k) {
    int16_t r = 0, g = 0, b = 0;
    ReadPaletteEntry(k, r, g, b);
    WritePaletteEntry(k, runtime::Sub16(63, r), runtime::Sub16(63, g), runtime::Sub16(63, b));
  }
}

void RotateRangeDown(int16_t& first, int16_t& last) {
  if (first > last) std::swap(first, last);
  std::vector<Rgb16> table = ReadRange(first, last);
  for (size_t i = 0; i + 1 < table.size(); ++i) std::swap(table[i], table[i + 1]);
  WriteRange(first, table);
}

void RotateRangeUp(int16_t& first, int16_t& last) {
  if (first > last) std::swap(first, last);
  std::vector<Rgb16> table = ReadRange(first, last);
  for (size_t i = table.size() - 1; i > 0; --i) std::swap(table[i], table[i - 1]);
  WriteRange(first, table);
}

void ResetPaletteStepCounters() {
  StepCounter = {};
}

}  // namespace palette
