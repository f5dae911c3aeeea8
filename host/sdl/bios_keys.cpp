// The keys of the PC keyboard the program can see, from SDL's keys and the user's layout.
#include "host/sdl/bios_keys.h"

#include <array>

#include "gfx/machine.h"

namespace sdlhost {
namespace {

constexpr uint16_t Word(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

// PC scan codes of SDL_SCANCODE_A (4) to SDL_SCANCODE_SLASH (56): letters, digits, Enter, Esc,
// Backspace, Tab, space and the punctuation of the main block.
constexpr std::array<uint8_t, 53> kMainBlockScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                    // 1-0
    0x1C, 0x01, 0x0E, 0x0F, 0x39,  // Enter Esc Backspace Tab Space
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,  // - = [ ] \ # ; ' ` ,
                                                                             // . /
};

// The extended keys: BIOS gives 0 and the scan code.
uint8_t ExtendedScan(SDL_Keycode sym, bool num_lock) {
  switch (sym) {
    case SDLK_UP:
      return gfx::kScanUp;
    case SDLK_DOWN:
      return gfx::kScanDown;
    case SDLK_LEFT:
      return gfx::kScanLeft;
    case SDLK_RIGHT:
      return gfx::kScanRight;
    case SDLK_HOME:
      return gfx::kScanHome;
    case SDLK_END:
      return gfx::kScanEnd;
    case SDLK_PAGEUP:
      return gfx::kScanPgUp;
    case SDLK_PAGEDOWN:
      return gfx::kScanPgDn;
    case SDLK_INSERT:
      return gfx::kScanIns;
    case SDLK_DELETE:
      return gfx::kScanDel;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return static_cast<uint8_t>(gfx::kScanF1 + (sym - SDLK_F1));
  // Without Num Lock the keypad is the cursor block; with it, text input brings the digits.
  if (!num_lock) {
    switch (sym) {
      case SDLK_KP_8:
        return gfx::kScanUp;
      case SDLK_KP_2:
        return gfx::kScanDown;
      case SDLK_KP_4:
        return gfx::kScanLeft;
      case SDLK_KP_6:
        return gfx::kScanRight;
      case SDLK_KP_7:
        return gfx::kScanHome;
      case SDLK_KP_1:
        return gfx::kScanEnd;
      case SDLK_KP_9:
        return gfx::kScanPgUp;
      case SDLK_KP_3:
        return gfx::kScanPgDn;
      case SDLK_KP_0:
        return gfx::kScanIns;
      case SDLK_KP_PERIOD:
        return gfx::kScanDel;
      default:
        break;
    }
  }
  return 0;
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_SLASH) {
    return kMainBlockScan[static_cast<size_t>(scancode - SDL_SCANCODE_A)];
  }
  if (scancode == SDL_SCANCODE_NONUSBACKSLASH) return 0x56;
  if (scancode == SDL_SCANCODE_KP_ENTER) return 0x1C;
  return 0;
}

KeyDown TranslateKeyDown(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  if (key.sym == SDLK_F11 || (enter && alt)) return {KeyDown::Kind::ToggleFullscreen, 0};
  if (enter) return {KeyDown::Kind::Bios, Word(0x1C, 13)};
  switch (key.sym) {
    case SDLK_ESCAPE:
      return {KeyDown::Kind::Bios, Word(0x01, 27)};
    case SDLK_BACKSPACE:
      return {KeyDown::Kind::Bios, Word(0x0E, 8)};
    case SDLK_TAB:
      return {KeyDown::Kind::Bios, Word(0x0F, 9)};
    default:
      break;
  }
  if (uint8_t scan = ExtendedScan(key.sym, (key.mod & KMOD_NUM) != 0); scan != 0) {
    return {KeyDown::Kind::Bios, Word(scan, 0)};
  }
  // Ctrl+letter types no text; the BIOS gives the control code (Ctrl+A is 1).
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    return {KeyDown::Kind::Bios,
            Word(PcScanCode(key.scancode), static_cast<uint8_t>(key.sym - SDLK_a + 1))};
  }
  return {};
}

std::vector<uint16_t> TranslateText(const char* utf8, uint8_t scan) {
  std::vector<uint16_t> words;
  for (const char* p = utf8; *p != '\0'; ++p) {
    auto c = static_cast<uint8_t>(*p);
    // Bytes of a multi-byte character are all 80h or above, so the whole character is dropped.
    if (c < 0x20 || c > 0x7E) continue;
    words.push_back(Word(words.empty() ? scan : 0, c));
  }
  return words;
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

}  // namespace sdlhost
