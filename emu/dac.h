// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA DAC behind its three ports: write index, read index, data with auto-advance.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace emu {

class Dac {
 public:
  Dac() { Reset(); }

  // Mode set leaves every entry black and both counters at entry 0.
  void Reset();
  void SetWriteIndex(uint8_t index);
  void SetReadIndex(uint8_t index);
  // Components are 6 bits wide; the upper two bits of a written byte are dropped.
  void WriteData(uint8_t value);
  uint8_t ReadData();

  // The 768 six-bit components, entry by entry, red, green, blue.
  const std::array<uint8_t, pc::kDacBytes>& Components() const { return components_; }

 private:
  std::array<uint8_t, pc::kDacBytes> components_{};
  uint8_t write_entry_ = 0;
  uint8_t write_component_ = 0;
  uint8_t read_entry_ = 0;
  uint8_t read_component_ = 0;
};

}  // namespace emu
