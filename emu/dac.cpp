// SPDX-License-Identifier: GPL-2.0-or-later
// DAC state machine: a three-step component counter per direction, advancing after blue.
#include "emu/dac.h"

namespace emu {

void Dac::Reset() {
  components_.fill(0);
  write_entry_ = write_component_ = read_entry_ = read_component_ = 0;
}

void Dac::SetWriteIndex(uint8_t index) {
  write_entry_ = index;
  write_component_ = 0;
}

void Dac::SetReadIndex(uint8_t index) {
  read_entry_ = index;
  read_component_ = 0;
}

void Dac::WriteData(uint8_t value) {
  components_[write_entry_ * 3u + write_component_] = value & 0x3F;
  if (++write_component_ == 3) {
    write_component_ = 0;
    ++write_entry_;  // wraps from 255 to 0 like the 8-bit address register
  }
}

uint8_t Dac::ReadData() {
  uint8_t value = components_[read_entry_ * 3u + read_component_];
  if (++read_component_ == 3) {
    read_component_ = 0;
    ++read_entry_;
  }
  return value;
}

}  // namespace emu
