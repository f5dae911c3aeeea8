// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard as the BIOS reports it, for hosts whose keys carry USB usage codes (SDL's
// scancodes and the browser's KeyboardEvent.code both name the physical key that way).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// USB HID keyboard usages the main block and the keypad's Enter are numbered by.
inline constexpr int kUsageA = 4, kUsageZ = 29, kUsageSlash = 56;
inline constexpr int kUsageKeypadEnter = 88, kUsageNonUsBackslash = 100;

// The PC scan code of the physical key, 0 when the key has none of its own.
uint8_t ScanOfUsage(int usage);

// Ctrl+letter types no text; the BIOS gives the control code (Ctrl+A is 1).
uint16_t ControlLetterWord(char lower_letter, uint8_t scan);

// Typed text: one word per ASCII character, the first paired with the scan code of the key that
// typed it; other characters are dropped.
std::vector<uint16_t> TextWords(const char* utf8, uint8_t scan);

// A key name of the recorder's scripts: up, down, left, right, enter, esc, or one printable
// character. Returns false for anything else.
bool ParseKeyName(const std::string& name, uint16_t& key);

}  // namespace emu
