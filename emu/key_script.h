// SPDX-License-Identifier: GPL-2.0-or-later
// A script of keys for a run without a person at the keyboard (the recorder, the page's scripted
// run): each key, a BIOS word, becomes pending when its retrace begins.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "emu/keyboard_buffer.h"

namespace emu {

struct ScriptedKey {
  int64_t retrace;  // the key becomes pending when this retrace begins, from 1 on
  uint16_t key;     // BIOS word
};

// Retrace numbers of up to 12 digits: far past any recording, and well inside 64 bits.
inline constexpr std::string_view kLargestRetrace = "999999999999";

// A retrace from 1 to kLargestRetrace, in decimal digits alone (the recorder's --frames and the
// page's frames=).
std::optional<int64_t> ParseRetrace(std::string_view text);

// "R:NAME": R a retrace from 1 on, NAME a key as ParseKeyName reads it.
std::optional<ScriptedKey> ParseScriptedKey(std::string_view text);

class KeyScript {
 public:
  // The keys in any order; those of one retrace keep the order given.
  explicit KeyScript(std::vector<ScriptedKey> keys);

  // Puts every key whose retrace has begun by retrace, and not put before, into keyboard.
  void PushDue(int64_t retrace, KeyboardBuffer& keyboard);

 private:
  std::vector<ScriptedKey> keys_;
  size_t next_ = 0;
};

}  // namespace emu
