// SPDX-License-Identifier: GPL-2.0-or-later
// SDL key and text events as BIOS keyboard words (scan code << 8 | character).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "emu/us_keyboard.h"

namespace host::sdl {

struct KeyDown {
  enum class Kind : uint8_t {
    Nothing,           // no BIOS key: a modifier, or a character that text input will deliver
    Bios,              // word holds the BIOS key
    ToggleFullscreen,  // Alt+Enter or F11: for the window, never for the program
  };
  Kind kind = Kind::Nothing;
  uint16_t word = 0;
};

// Keys that have no character in the user's layout: Enter, Esc, Backspace, Tab, the extended
// keys, Ctrl+letter.
KeyDown TranslateKeyDown(const SDL_Keysym& key);

// The PC scan code of the physical key, 0 when the key has none of its own.
uint8_t PcScanCode(SDL_Scancode scancode);

// The physical key and shift state a key press's text input will come from.
struct TypedKey {
  int usage = 0;  // 0: none known, or AltGr's third level, which no US key types
  emu::ShiftState state;
};
TypedKey TypedKeyOf(const SDL_Keysym& key);

// Text input in the user's layout: one word per ASCII character, the first paired with the scan
// code of the key that typed it; text without ASCII gives the US key at that position.
std::vector<uint16_t> TranslateText(const char* utf8, const TypedKey& typed);

// Whether the key is only a modifier (not "any key" for the error stop's prompt).
bool IsModifierKey(SDL_Keycode sym);

}  // namespace host::sdl
