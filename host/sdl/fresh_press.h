// SPDX-License-Identifier: GPL-2.0-or-later
// Which key press ends a wait for "any key": a fresh one, never a key held since before the wait.
// Free of SDL, so the rule is tested by a table of key sequences.
#pragma once

#include <array>
#include <cstdint>

namespace host::sdl {

// A key held when the window gains focus is not reported down; the first of its auto-repeats then
// comes as a first press, the rest as repeats, exactly as a person's press held past the repeat
// delay. So a press counts at its release when it never repeated, or at once when the same key
// was seen released during the wait; a key that repeats is held, and counts only once released and
// pressed again.
class FreshPress {
 public:
  static constexpr int kKeys = 512;  // key codes by position, as the window system numbers them

  // A key down when the wait begins (known to the window system as held).
  void HeldAtStart(int key) { Set(key, State::Held); }
  // A press (repeat: the window system's auto-repeat of a key known down); true when it ends the
  // wait.
  bool Down(int key, bool repeat) {
    if (repeat) {
      Set(key, State::Held);
      return false;
    }
    if (Get(key) == State::Up) return true;
    if (Get(key) == State::Unknown) Set(key, State::Pressed);
    return false;
  }
  // Whether the key is known held since before its last press (it repeated, or was down at the
  // start).
  bool IsHeld(int key) const { return Get(key) == State::Held; }
  // A release; true when it ends a press that never repeated.
  bool Up(int key) {
    if (Get(key) == State::Pressed) return true;
    Set(key, State::Up);
    return false;
  }

 private:
  enum class State : uint8_t { Unknown, Up, Pressed, Held };
  State Get(int key) const { return key >= 0 && key < kKeys ? states_[key] : State::Unknown; }
  void Set(int key, State state) {
    if (key >= 0 && key < kKeys) states_[key] = state;
  }
  std::array<State, kKeys> states_{};
};

}  // namespace host::sdl
