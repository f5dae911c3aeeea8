// SPDX-License-Identifier: GPL-2.0-or-later
// A four-byte-record palette file of any bytes: never an error stop; every record whose value
// is not negative gives its first three bytes (low six bits kept by the adapter).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "palette/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  emu::EmulatedMachine& machine = fuzz_support::Setup();
  fuzz_support::WriteInput("in.Pal", data, size);
  std::string name = "in.Pal";
  fuzz_support::RunReader([&] { palette::LoadPalFile(name); }, runtime::Module::ZUBPAL, {});
  if (name != "in.Pal") fuzz_support::Finding("a name holding a dot was completed");
  const auto& dac = machine.DacState().Components();
  auto byte = [&](size_t i) -> uint8_t { return i < size ? data[i] : 0; };
  for (size_t entry = 0; entry < 256; ++entry) {
    if (byte(4 * entry + 3) >= 0x80) continue;  // negative: the truncating divisions decide
    for (size_t c = 0; c < 3; ++c) {
      if (dac[3 * entry + c] != (byte(4 * entry + c) & 0x3F)) fuzz_support::Finding("component");
    }
  }
  fuzz_support::ExpectOnlyFile("in.Pal");
  return 0;
}
