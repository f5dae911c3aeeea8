// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated keyboard is a US PC keyboard: what its keys type, by physical position (USB usage,
// as SDL's scancodes and the browser's KeyboardEvent.code name them).
#pragma once

#include <cstdint>
#include <vector>

namespace emu {

// The shift state a typed key was pressed with.
struct ShiftState {
  bool shift = false;
  bool caps_lock = false;  // on a PC it shifts the letters only
};

// The BIOS word of the US key at that position (scan code << 8 | character), 0 when the key
// types no printable character.
uint16_t UsKeyWord(int usage, ShiftState state);

// What a printable key typed in the user's layout gives the program. ASCII text wins, so that a
// French or German user keeps their own letters as a DOS keyboard driver would give them; text
// with no ASCII in it (a Cyrillic letter, say) gives the US key at the same position instead.
// usage 0 means no key is known (text from an input method): non-ASCII text is then dropped.
std::vector<uint16_t> TypedWords(const char* utf8, int usage, ShiftState state);

}  // namespace emu
