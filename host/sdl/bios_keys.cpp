// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the PC keyboard the program can see, from SDL's keys and the user's layout.
#include "host/sdl/bios_keys.h"

#include "emu/pc_keys.h"
#include "pc/key_words.h"
#include "pc/machine.h"

namespace host::sdl {
namespace {

using pc::KeyWord;

// The extended keys: BIOS gives 0 and the scan code.
uint8_t ExtendedScan(SDL_Keycode sym, bool num_lock) {
  switch (sym) {
    case SDLK_UP:
      return pc::kScanUp;
    case SDLK_DOWN:
      return pc::kScanDown;
    case SDLK_LEFT:
      return pc::kScanLeft;
    case SDLK_RIGHT:
      return pc::kScanRight;
    case SDLK_HOME:
      return pc::kScanHome;
    case SDLK_END:
      return pc::kScanEnd;
    case SDLK_PAGEUP:
      return pc::kScanPgUp;
    case SDLK_PAGEDOWN:
      return pc::kScanPgDn;
    case SDLK_INSERT:
      return pc::kScanIns;
    case SDLK_DELETE:
      return pc::kScanDel;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return static_cast<uint8_t>(pc::kScanF1 + (sym - SDLK_F1));
  // Without Num Lock the keypad is the cursor block; with it, text input brings the digits.
  if (!num_lock) {
    switch (sym) {
      case SDLK_KP_8:
        return pc::kScanUp;
      case SDLK_KP_2:
        return pc::kScanDown;
      case SDLK_KP_4:
        return pc::kScanLeft;
      case SDLK_KP_6:
        return pc::kScanRight;
      case SDLK_KP_7:
        return pc::kScanHome;
      case SDLK_KP_1:
        return pc::kScanEnd;
      case SDLK_KP_9:
        return pc::kScanPgUp;
      case SDLK_KP_3:
        return pc::kScanPgDn;
      case SDLK_KP_0:
        return pc::kScanIns;
      case SDLK_KP_PERIOD:
        return pc::kScanDel;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode scancode) {
  // SDL numbers the physical keys by their USB usage.
  return emu::ScanOfUsage(static_cast<int>(scancode));
}

KeyDown TranslateKeyDown(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  if (key.sym == SDLK_F11 || (enter && alt)) return {KeyDown::Kind::ToggleFullscreen, 0};
  if (enter) return {KeyDown::Kind::Bios, pc::kKeyEnter};
  switch (key.sym) {
    case SDLK_ESCAPE:
      return {KeyDown::Kind::Bios, pc::kKeyEsc};
    case SDLK_BACKSPACE:
      return {KeyDown::Kind::Bios, pc::kKeyBackspace};
    case SDLK_TAB:
      return {KeyDown::Kind::Bios, pc::kKeyTab};
    default:
      break;
  }
  if (uint8_t scan = ExtendedScan(key.sym, (key.mod & KMOD_NUM) != 0); scan != 0) {
    return {KeyDown::Kind::Bios, pc::KeyWord(scan, 0)};
  }
  // Ctrl+letter types no text; the BIOS gives the control code (Ctrl+A is 1).
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return {KeyDown::Kind::Bios,
            emu::ControlLetterWord(static_cast<char>(key.sym), PcScanCode(key.scancode))};
  }
  return {};
}

TypedKey TypedKeyOf(const SDL_Keysym& key) {
  if ((key.mod & (KMOD_RALT | KMOD_MODE)) != 0) return {};
  return {static_cast<int>(key.scancode),
          {(key.mod & KMOD_SHIFT) != 0, (key.mod & KMOD_CAPS) != 0}};
}

std::vector<uint16_t> TranslateText(const char* utf8, const TypedKey& typed) {
  return emu::TypedWords(utf8, typed.usage, typed.state);
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace host::sdl
