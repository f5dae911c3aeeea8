// SPDX-License-Identifier: GPL-2.0-or-later
// Entry and whole-palette access through the DAC's index and data ports.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "gfx/machine.h"
#include "palette/palette.h"
#include "runtime/error_stop.h"

namespace palette {

namespace {

// Callers hand over 16-bit values; only their low 8 bits reach the adapter.
uint8_t Low8(int16_t value) {
  return static_cast<uint8_t>(value);
}

constexpr size_t kPaletteBytes = gfx::kDacBytes;

}  // namespace

void ReadPaletteEntry(int16_t index, int16_t& red, int16_t& green, int16_t& blue) {
  gfx::OutPort(gfx::kDacReadIndexPort, Low8(index));
  red = gfx::InPort(gfx::kDacDataPort);
  green = gfx::InPort(gfx::kDacDataPort);
  blue = gfx::InPort(gfx::kDacDataPort);
}

void WritePaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
  gfx::OutPort(gfx::kDacWriteIndexPort, Low8(index));
  gfx::OutPort(gfx::kDacDataPort, Low8(red));
  gfx::OutPort(gfx::kDacDataPort, Low8(green));
  gfx::OutPort(gfx::kDacDataPort, Low8(blue));
}

void ReadPalette(PaletteString& palette) {
  PaletteString read(kPaletteBytes, '\0');
  gfx::OutPort(gfx::kDacReadIndexPort, 0);
  for (char& component : read) component = static_cast<char>(gfx::InPort(gfx::kDacDataPort));
  palette = std::move(read);
}

void WritePalette(const PaletteString& palette) {
  gfx::OutPort(gfx::kDacWriteIndexPort, 0);
  for (size_t n = 0; n < kPaletteBytes; ++n) {
    // A short string has written what it holds by the time its end is reached.
    if (n >= palette.size()) {
      runtime::ErrorStop(runtime::RunError::IllegalFunctionCall, runtime::Module::ZUBPAL,
                         runtime::Site(1));
    }
    gfx::OutPort(gfx::kDacDataPort, static_cast<uint8_t>(palette[n]));
  }
}

}  // namespace palette
