// SPDX-License-Identifier: GPL-2.0-or-later
// The characters of the US PC keyboard's main block, and the choice between them and the layout's.
#include "emu/us_keyboard.h"

#include <array>

#include "emu/pc_keys.h"
#include "pc/key_words.h"

namespace emu {
namespace {

struct UsKey {
  char plain;
  char shifted;
};

// Usage 4 (A) to 56 (slash); Enter, Esc, Backspace and Tab type no printable character. Usage 50
// (the ISO key beside Enter) is where the US backslash key sits.
constexpr std::array<UsKey, 53> kMainBlock = {{
    {'a', 'A'}, {'b', 'B'}, {'c', 'C'}, {'d', 'D'},  {'e', 'E'},  {'f', 'F'}, {'g', 'G'},
    {'h', 'H'}, {'i', 'I'}, {'j', 'J'}, {'k', 'K'},  {'l', 'L'},  {'m', 'M'}, {'n', 'N'},
    {'o', 'O'}, {'p', 'P'}, {'q', 'Q'}, {'r', 'R'},  {'s', 'S'},  {'t', 'T'}, {'u', 'U'},
    {'v', 'V'}, {'w', 'W'}, {'x', 'X'}, {'y', 'Y'},  {'z', 'Z'},  {'1', '!'}, {'2', '@'},
    {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},  {'7', '&'},  {'8', '*'}, {'9', '('},
    {'0', ')'}, {0, 0},     {0, 0},     {0, 0},      {0, 0},      {' ', ' '}, {'-', '_'},
    {'=', '+'}, {'[', '{'}, {']', '}'}, {'\\', '|'}, {'\\', '|'}, {';', ':'}, {'\'', '"'},
    {'`', '~'}, {',', '<'}, {'.', '>'}, {'/', '?'},
}};

// The 102-key keyboard's extra key left of Z types backslash in the US layout.
constexpr UsKey kNonUsBackslash = {'\\', '|'};

bool HasNonAscii(const char* utf8) {
  for (const char* p = utf8; *p != '\0'; ++p) {
    if (static_cast<uint8_t>(*p) >= 0x80) return true;
  }
  return false;
}

}  // namespace

uint16_t UsKeyWord(int usage, ShiftState state) {
  UsKey key{0, 0};
  if (usage >= kUsageA && usage <= kUsageSlash) {
    key = kMainBlock[static_cast<size_t>(usage - kUsageA)];
  } else if (usage == kUsageNonUsBackslash) {
    key = kNonUsBackslash;
  }
  if (key.plain == 0) return 0;
  const bool letter = usage <= kUsageZ;
  const bool shifted = letter ? state.shift != state.caps_lock : state.shift;
  return pc::KeyWord(ScanOfUsage(usage), static_cast<uint8_t>(shifted ? key.shifted : key.plain));
}

std::vector<uint16_t> TypedWords(const char* utf8, int usage, ShiftState state) {
  std::vector<uint16_t> words = TextWords(utf8, ScanOfUsage(usage));
  if (!words.empty() || !HasNonAscii(utf8)) return words;
  if (const uint16_t word = UsKeyWord(usage, state); word != 0) words.push_back(word);
  return words;
}

}  // namespace emu
