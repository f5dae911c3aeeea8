// SPDX-License-Identifier: GPL-2.0-or-later
// Entry and whole-palette access through the DAC's index and data ports.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "palette/palette.h"
#include "pc/machine.h"
#include "runtime/error_stop.h"

namespace palette {

namespace {

// Callers hand over 16-bit values; only their low 8 bits reach the adapter.
uint8_t Low8(int16_t value) {
  return static_cast<uint8_t>(value);
}

constexpr size_t kPaletteBytes = pc::kDacBytes;

}  // namespace

void ReadPaletteEntry(int16_t index, int16_t& red, int16_t& green, int16_t& blue) {
  pc::OutPort(pc::kDacReadIndexPort, Low8(index));
  red = pc::InPort(pc::kDacDataPort);
  green = pc::InPort(pc::kDacDataPort);
  blue = pc::InPort(pc::kDacDataPort);
}

void WritePaletteEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
  pc::OutPort(pc::kDacWriteIndexPort, Low8(index));
  pc::OutPort(pc::kDacDataPort, Low8(red));
  pc::OutPort(pc::kDacDataPort, Low8(green));
  pc::OutPort(pc::kDacDataPort, Low8(blue));
}

void ReadPalette(PaletteString& palette) {
  PaletteString read(kPaletteBytes, '\0');
  pc::OutPort(pc::kDacReadIndexPort, 0);
  for (char& component : read) component = static_cast<char>(pc::InPort(pc::kDacDataPort));
  palette = std::move(read);
}

void WritePalette(const PaletteString& palette) {
  pc::OutPort(pc::kDacWriteIndexPort, 0);
  for (size_t n = 0; n < kPaletteBytes; ++n) {
    // A short string has written what it holds by the time its end is reached.
    if (n >= palette.size()) {
      runtime::ErrorStop(runtime::RunError::IllegalFunctionCall, runtime::Module::ZUBPAL,
                         runtime::Site(1));
    }
    pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(palette[n]));
  }
}

}  // namespace palette
