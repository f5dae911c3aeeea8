// SPDX-License-Identifier: GPL-2.0-or-later
// A 768-byte-layout palette file of any bytes: never an error stop; the string is the file's
// first 768 bytes with zeros past its end, and the adapter holds their low six bits.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "palette/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  emu::EmulatedMachine& machine = fuzz_support::Setup();
  fuzz_support::WriteInput("in.RGB", data, size);
  std::string name = "in.RGB";
  palette::PaletteString palette = "stale";
  const int16_t apply = 1;
  fuzz_support::RunReader([&] { palette::LoadRgbFile(name, palette, apply); },
                          runtime::Module::ZUBPAL, {});
  if (name != "in.RGB") fuzz_support::Finding("a name holding a dot was completed");
  std::array<uint8_t, pc::kDacBytes> file_bytes{};
  std::memcpy(file_bytes.data(), data, std::min(size, file_bytes.size()));
  if (palette.size() != pc::kDacBytes ||
      std::memcmp(palette.data(), file_bytes.data(), pc::kDacBytes) != 0) {
    fuzz_support::Finding("palette string is not the file's first 768 bytes");
  }
  std::array<uint8_t, pc::kDacBytes> six_bits{};
  for (size_t i = 0; i < pc::kDacBytes; ++i) six_bits[i] = file_bytes[i] & 0x3F;
  if (std::memcmp(machine.DacState().Components().data(), six_bits.data(), pc::kDacBytes) != 0) {
    fuzz_support::Finding("the adapter does not hold the palette");
  }
  fuzz_support::ExpectOnlyFile("in.RGB");
  return 0;
}
