// SPDX-License-Identifier: GPL-2.0-or-later
// The key script's reading and its replay.
#include "emu/key_script.h"

#include <algorithm>
#include <string>

#include "emu/pc_keys.h"

namespace emu {

// Reads retrace numbers and R:NAME entries from text, then replays the keys into a KeyboardBuffer.
// The constructor sorts the list once, so PushDue only has to move next_ forward and goes through
// the script a single time.
std::optional<int64_t> ParseRetrace(std::string_view text) {
  if (text.empty() || text.size() > kLargestRetrace.size()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return std::nullopt;
  return value;
}

std::optional<ScriptedKey> ParseScriptedKey(std::string_view text) {
  const size_t colon = text.find(':');
  // One to 12 digits before the colon keep retrace below 10^12, so the loop cannot overflow; ":up"
  // fails here.
  if (colon == std::string_view::npos || colon == 0 || colon > 12) return std::nullopt;
  int64_t retrace = 0;
  for (char c : text.substr(0, colon)) {
    if (c < '0' || c > '9') return std::nullopt;
    retrace = retrace * 10 + (c - '0');
  }
  uint16_t key = 0;
  if (retrace < 1 || !ParseKeyName(std::string(text.substr(colon + 1)), key)) return std::nullopt;
  return ScriptedKey{retrace, key};
}

KeyScript::KeyScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {
  // Stable, so keys given as 5:a, 2:b, 5:c replay as b, a, c.
  std::stable_sort(keys_.begin(), keys_.end(), [](const ScriptedKey& a, const ScriptedKey& b) {
    return a.retrace < b.retrace;
  });
}

void KeyScript::PushDue(int64_t retrace, KeyboardBuffer& keyboard) {
  while (next_ < keys_.size() && keys_[next_].retrace <= retrace) {
    // A key that meets a full buffer is dropped, not retried.
    keyboard.Push(keys_[next_].key);
    ++next_;
  }
}

}  // namespace emu
