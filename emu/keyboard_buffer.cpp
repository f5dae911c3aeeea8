// SPDX-License-Identifier: GPL-2.0-or-later
// Ring buffer of BIOS key words.
#include "emu/keyboard_buffer.h"

#include <cstddef>

namespace emu {

bool KeyboardBuffer::Push(uint16_t key) {
  if (count_ == kCapacity) return false;
  keys_[static_cast<std::size_t>((head_ + count_) % kCapacity)] = key;
  ++count_;
  return true;
}

uint16_t KeyboardBuffer::Pop() {
  if (count_ == 0) return 0;
  uint16_t key = keys_[static_cast<std::size_t>(head_)];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace emu
