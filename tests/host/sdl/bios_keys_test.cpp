// SPDX-License-Identifier: GPL-2.0-or-later
// The window's keys as the BIOS words the program reads: SDL's key events (key, physical key,
// modifiers) and the text they type.
#include "host/sdl/bios_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using host::sdl::KeyDown;
using Kind = KeyDown::Kind;

// No modifier bits at all: no Shift, Ctrl or Alt held and no lock on. It has the 16-bit type of
// the tables' mod columns.
constexpr uint16_t kNoMod = KMOD_NONE;

// Builds a key press by hand, so the translation is tested without a window or an event queue.
// Place and symbol are separate arguments because a layout can put any letter on any key, and some
// rows pair a US position with another layout's letter.
SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
  // The empty braces zero the whole structure, including the SDL field that is not set below.
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

// The words are written out, not built from the program's constants, so that a wrong constant
// shows here as the wrong word.
TEST(BiosKeys, KeyDownsGiveTheirBiosWordOrLeaveTheKeyToTextInput) {
  // One key press and its expected answer. A row whose kind is not Bios expects word 0, so the
  // translation must leave the word cleared in those cases too.
  struct Case {
    const char* why;
    // The physical place, whatever the layout. For Ctrl+letter it supplies the word's high byte,
    // while sym supplies the low one: the A position typing q gives 0x1E from the place and 0x11
    // from q, the 17th letter, hence 0x1E11.
    SDL_Scancode scancode;
    SDL_Keycode sym;
    // SDL's bit mask, in which left and right keys have separate bits and the locks have bits too.
    // The rows therefore mix sides and add locks, to show which bits change the answer.
    uint16_t mod;
    Kind kind;
    // Scan code in the high byte, character in the low byte: 0x1C0D is scan code 0x1C with
    // carriage return, 0x0D. A low byte of 0 marks a key without a character, as in 0x4800 for Up.
    uint16_t word;
  };
  // Several rows pin down which rule wins. Enter has a word, but Alt turns it into the fullscreen
  // switch. Keypad 8 is Up only while Num Lock is off; with it on the press must give nothing, or
  // the program would get both an arrow and the digit that arrives as text. Ctrl+A is a control
  // code, but adding Alt cancels that.
  const Case cases[] = {
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNoMod, Kind::Bios, 0x1C0D},
      {"keypad Enter is Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNoMod, Kind::Bios, 0x1C0D},
      {"Shift+Enter is Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LSHIFT, Kind::Bios, 0x1C0D},
      {"Ctrl+Enter is Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RCTRL, Kind::Bios, 0x1C0D},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNoMod, Kind::Bios, 0x011B},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNoMod, Kind::Bios, 0x0E08},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNoMod, Kind::Bios, 0x0F09},
      // The window's own keys never reach the program.
      {"Alt+Enter is the window's", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT,
       Kind::ToggleFullscreen, 0},
      {"right Alt+Enter too", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT, Kind::ToggleFullscreen,
       0},
      {"Alt+keypad Enter too", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT,
       Kind::ToggleFullscreen, 0},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, kNoMod, Kind::ToggleFullscreen, 0},
      {"F11 under any modifier", SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL | KMOD_LSHIFT,
       Kind::ToggleFullscreen, 0},
      // Extended keys: 0 and the scan code.
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kNoMod, Kind::Bios, 0x4800},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNoMod, Kind::Bios, 0x5000},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNoMod, Kind::Bios, 0x4B00},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNoMod, Kind::Bios, 0x4D00},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNoMod, Kind::Bios, 0x4700},
      {"End", SDL_SCANCODE_END, SDLK_END, kNoMod, Kind::Bios, 0x4F00},
      {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNoMod, Kind::Bios, 0x4900},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNoMod, Kind::Bios, 0x5100},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNoMod, Kind::Bios, 0x5200},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNoMod, Kind::Bios, 0x5300},
      {"Shift+Up is Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_RSHIFT, Kind::Bios, 0x4800},
      {"the grey arrows ignore Num Lock", SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, Kind::Bios, 0x4800},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, kNoMod, Kind::Bios, 0x3B00},
      {"F5", SDL_SCANCODE_F5, SDLK_F5, kNoMod, Kind::Bios, 0x3F00},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, kNoMod, Kind::Bios, 0x4400},
      {"F12 has no word (the screenshot key)", SDL_SCANCODE_F12, SDLK_F12, kNoMod, Kind::Nothing,
       0},
      // The keypad is the cursor block without Num Lock; with it, text input brings the digit.
      {"keypad 8 is Up", SDL_SCANCODE_KP_8, SDLK_KP_8, kNoMod, Kind::Bios, 0x4800},
      {"keypad 2 is Down", SDL_SCANCODE_KP_2, SDLK_KP_2, kNoMod, Kind::Bios, 0x5000},
      {"keypad 4 is Left", SDL_SCANCODE_KP_4, SDLK_KP_4, kNoMod, Kind::Bios, 0x4B00},
      {"keypad 6 is Right", SDL_SCANCODE_KP_6, SDLK_KP_6, kNoMod, Kind::Bios, 0x4D00},
      {"keypad 7 is Home", SDL_SCANCODE_KP_7, SDLK_KP_7, kNoMod, Kind::Bios, 0x4700},
      {"keypad 1 is End", SDL_SCANCODE_KP_1, SDLK_KP_1, kNoMod, Kind::Bios, 0x4F00},
      {"keypad 9 is Page Up", SDL_SCANCODE_KP_9, SDLK_KP_9, kNoMod, Kind::Bios, 0x4900},
      {"keypad 3 is Page Down", SDL_SCANCODE_KP_3, SDLK_KP_3, kNoMod, Kind::Bios, 0x5100},
      {"keypad 0 is Insert", SDL_SCANCODE_KP_0, SDLK_KP_0, kNoMod, Kind::Bios, 0x5200},
      {"keypad point is Delete", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNoMod, Kind::Bios,
       0x5300},
      {"keypad 5 has no cursor key", SDL_SCANCODE_KP_5, SDLK_KP_5, kNoMod, Kind::Nothing, 0},
      {"keypad 8 with Num Lock types", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, Kind::Nothing, 0},
      {"keypad point with Num Lock types", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM,
       Kind::Nothing, 0},
      // Ctrl+letter types no text: the control code at the physical key's scan code.
      {"Ctrl+A is 1", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Kind::Bios, 0x1E01},
      {"right Ctrl+Z is 26", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, Kind::Bios, 0x2C1A},
      {"Ctrl+Shift+C is 3", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, Kind::Bios, 0x2E03},
      {"Ctrl+A under Caps Lock is 1", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL | KMOD_CAPS, Kind::Bios,
       0x1E01},
      {"a layout's letter, the key's place: Ctrl+Q where the US has A", SDL_SCANCODE_A, SDLK_q,
       KMOD_LCTRL, Kind::Bios, 0x1E11},
      {"Ctrl+Alt+A is a third level's, not a control code", SDL_SCANCODE_A, SDLK_a,
       KMOD_LCTRL | KMOD_LALT, Kind::Nothing, 0},
      {"Ctrl+digit has no control code", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, Kind::Nothing, 0},
      // What types a character comes as text input.
      {"a letter", SDL_SCANCODE_Y, SDLK_y, kNoMod, Kind::Nothing, 0},
      {"a shifted letter", SDL_SCANCODE_Y, SDLK_y, KMOD_LSHIFT, Kind::Nothing, 0},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNoMod, Kind::Nothing, 0},
      {"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, Kind::Nothing, 0},
      {"Caps Lock alone", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, Kind::Nothing, 0},
      {"a key SDL does not know", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, kNoMod, Kind::Nothing, 0},
  };
  for (const Case& c : cases) {
    // Adds the row's label to a failure reported inside this pass of the loop; the checks are
    // EXPECT, so the remaining rows still run.
    SCOPED_TRACE(c.why);
    const KeyDown down = host::sdl::TranslateKeyDown(Key(c.scancode, c.sym, c.mod));
    EXPECT_EQ(down.kind, c.kind);
    EXPECT_EQ(down.word, c.word);
  }
}

// A key press that leaves its character to text input names the key and shift state the text
// comes from; the text then becomes words.
TEST(BiosKeys, TypedTextBecomesWordsOfTheKeyThatTypedIt) {
  // A key press together with the text that follows it. The result is a list because one text can
  // give no word, one, or several.
  struct Case {
    const char* why;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    // UTF-8 bytes, escaped: D0 BD is U+043D, the same value as the 0x43D symbol in those rows, and
    // D0 9D is its capital, U+041D.
    const char* text;
    // In order, one per character kept; empty when all the text is dropped.
    std::vector<uint16_t> words;
  };
  // Cyrillic text is replaced by what the US key would type: the Y position gives scan code 0x15
  // and 'y', 0x79, so 0x1579. Shift or Caps Lock alone gives 'Y', 0x1559, and both together give
  // lower case again. ASCII text keeps its own character and takes only the scan code from the
  // key, so "y" typed at the Z position is 0x2C79.
  const Case cases[] = {
      {"a letter with its key's scan code", SDL_SCANCODE_Y, SDLK_y, kNoMod, "y", {0x1579}},
      {"the layout's character wins", SDL_SCANCODE_Z, SDLK_y, kNoMod, "y", {0x2C79}},
      {"Russian text gives the US key", SDL_SCANCODE_Y, 0x43D, kNoMod, "\xD0\xBD", {0x1579}},
      {"... shifted", SDL_SCANCODE_Y, 0x43D, KMOD_LSHIFT, "\xD0\x9D", {0x1559}},
      {"... under Caps Lock", SDL_SCANCODE_Y, 0x43D, KMOD_CAPS, "\xD0\x9D", {0x1559}},
      {"... Shift and Caps Lock cancel",
       SDL_SCANCODE_Y,
       0x43D,
       KMOD_RSHIFT | KMOD_CAPS,
       "\xD0\xBD",
       {0x1579}},
      {"left Alt is no third level", SDL_SCANCODE_Y, 0x43D, KMOD_LALT, "\xD0\xBD", {0x1579}},
      // AltGr types what no US key does: its ASCII stays, without a key, the rest is dropped.
      {"AltGr's ASCII has no scan code", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", {0x0040}},
      {"AltGr's other text is not the US key",
       SDL_SCANCODE_E,
       SDLK_e,
       KMOD_RALT,
       "\xE2\x82\xAC",
       {}},
      {"the mode key is AltGr", SDL_SCANCODE_E, SDLK_e, KMOD_MODE, "\xE2\x82\xAC", {}},
      {"the ISO key left of Z", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, kNoMod, "<", {0x563C}},
      {"a keypad digit has no scan code of its own",
       SDL_SCANCODE_KP_8,
       SDLK_KP_8,
       KMOD_NUM,
       "8",
       {0x0038}},
      {"text of two characters: the key's scan code on the first",
       SDL_SCANCODE_A,
       SDLK_a,
       kNoMod,
       "ab",
       {0x1E61, 0x0062}},
      {"control characters are dropped", SDL_SCANCODE_A, SDLK_a, kNoMod, "\x7F", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SDL_Keysym key = Key(c.scancode, c.sym, c.mod);
    // The press must yield nothing itself, or the character would reach the program twice. ASSERT
    // leaves the whole test at the first failure, skipping later rows and the check after the
    // loop.
    ASSERT_EQ(host::sdl::TranslateKeyDown(key).kind, Kind::Nothing);
    // The text carries no key of its own, so the press is passed along with it. Comparing whole
    // lists also catches an extra, missing or misplaced word.
    EXPECT_EQ(host::sdl::TranslateText(c.text, host::sdl::TypedKeyOf(key)), c.words);
  }
  // Text input with no key press before it (an input method's): only its ASCII.
  EXPECT_EQ(host::sdl::TranslateText("q\xD0\xBD", {}), std::vector<uint16_t>{0x0071});
}

// These codes are the high bytes of the words in the tests above, such as 0x1E in Ctrl+A's 0x1E01.
// Zero means no code, which is how a keypad digit typed as text becomes 0x0038.
TEST(BiosKeys, PhysicalKeysHaveTheirPcScanCodes) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t scan;
  };
  // The mapping is not one to one: both Enter keys share 0x1C, and two other keys share 0x2B, so a
  // code cannot be turned back into a single key. The last row takes the highest index below
  // SDL_NUM_SCANCODES, to exercise the upper end of the range.
  const Case cases[] = {
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_KP_ENTER, 0x1C},
      {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_SPACE, 0x39},
      {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_NONUSHASH, 0x2B},
      {SDL_SCANCODE_BACKSLASH, 0x2B},
      // Keys with no scan code of their own: their words carry it, or none.
      {SDL_SCANCODE_F1, 0},
      {SDL_SCANCODE_KP_8, 0},
      {SDL_SCANCODE_LSHIFT, 0},
      {SDL_SCANCODE_UNKNOWN, 0},
      {SDL_SCANCODE_CAPSLOCK, 0},
      {static_cast<SDL_Scancode>(SDL_NUM_SCANCODES - 1), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::sdl::PcScanCode(c.scancode), c.scan) << SDL_GetScancodeName(c.scancode);
  }
}

// Only a key that is more than a modifier answers the error stop's "any key".
TEST(BiosKeys, ModifiersAloneAreNotAnyKey) {
  // Both sides of each modifier count, and so do the lock keys, although a lock is pressed once
  // rather than held.
  const SDL_Keycode modifiers[] = {SDLK_LSHIFT, SDLK_RSHIFT,   SDLK_LCTRL,        SDLK_RCTRL,
                                   SDLK_LALT,   SDLK_RALT,     SDLK_LGUI,         SDLK_RGUI,
                                   SDLK_MODE,   SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK};
  for (SDL_Keycode sym : modifiers) EXPECT_TRUE(host::sdl::IsModifierKey(sym)) << sym;
  // Having a BIOS word is not the test here: keypad 5 without Num Lock gives none, yet it is no
  // modifier. A key SDL cannot identify is no modifier either.
  const SDL_Keycode keys[] = {SDLK_a,    SDLK_RETURN, SDLK_ESCAPE, SDLK_SPACE,  SDLK_F1,
                              SDLK_KP_5, SDLK_UP,     SDLK_PAUSE,  SDLK_UNKNOWN};
  for (SDL_Keycode sym : keys) EXPECT_FALSE(host::sdl::IsModifierKey(sym)) << sym;
}

}  // namespace
