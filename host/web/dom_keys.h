// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keydown events as BIOS keyboard words, with the window host's meanings.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "emu/us_keyboard.h"

namespace host::web {

struct DomKeyDown {
  enum class Kind : uint8_t {
    Nothing,           // no key of the PC: the browser keeps it (a modifier, F11, Ctrl+W)
    Bios,              // words hold what the BIOS would queue
    ToggleFullscreen,  // Alt+Enter: for the page, never for the program
  };
  Kind kind = Kind::Nothing;
  std::vector<uint16_t> words;
};

// code and key are KeyboardEvent.code (the physical key) and KeyboardEvent.key (its meaning in
// the user's layout, with Num Lock applied to the keypad). A printable key whose character is
// not ASCII types the US key at that position, shifted as shift says.
DomKeyDown TranslateDomKey(std::string_view code, std::string_view key, bool ctrl, bool alt,
                           emu::ShiftState shift = {});

}  // namespace host::web
