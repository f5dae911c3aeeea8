// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard buffer: 15 pending keys in order; more are dropped, as the BIOS beeps them.
#pragma once

#include <array>
#include <cstdint>

namespace emu {

class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Returns false when the buffer was full and the key was dropped.
  bool Push(uint16_t key);
  bool Empty() const { return count_ == 0; }
  int Count() const { return count_; }
  uint16_t Peek() const { return keys_[head_]; }
  uint16_t Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  std::array<uint16_t, kCapacity> keys_{};
  int head_ = 0;
  int count_ = 0;
};

}  // namespace emu
