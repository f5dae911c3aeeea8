// SPDX-License-Identifier: GPL-2.0-or-later
// KeyboardEvent.code names the physical key as its USB usage does; KeyboardEvent.key carries the
// typed character, so a printable key is the window host's text input in one event.
#include "host/web/dom_keys.h"

#include <array>
#include <string>

#include "emu/pc_keys.h"
#include "emu/us_keyboard.h"
#include "pc/key_words.h"
#include "pc/machine.h"

namespace host::web {
namespace {

struct NamedCode {
  std::string_view code;
  int usage;
};

// The main block after the letters, in usage order (Digit1 is 30 ... Slash is 56).
constexpr std::array<NamedCode, 27> kMainBlockCodes = {{
    {"Digit1", 30},    {"Digit2", 31},      {"Digit3", 32},         {"Digit4", 33},
    {"Digit5", 34},    {"Digit6", 35},      {"Digit7", 36},         {"Digit8", 37},
    {"Digit9", 38},    {"Digit0", 39},      {"Enter", 40},          {"Escape", 41},
    {"Backspace", 42}, {"Tab", 43},         {"Space", 44},          {"Minus", 45},
    {"Equal", 46},     {"BracketLeft", 47}, {"BracketRight", 48},   {"Backslash", 49},
    {"Semicolon", 51}, {"Quote", 52},       {"Backquote", 53},      {"Comma", 54},
    {"Period", 55},    {"Slash", 56},       {"IntlBackslash", 100},
}};

// The USB usage of the physical key, 0 for keys outside the main block and the keypad's Enter.
int UsageOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return emu::kUsageA + (code[3] - 'A');
  }
  if (code == "NumpadEnter") return emu::kUsageKeypadEnter;
  for (const NamedCode& c : kMainBlockCodes) {
    if (c.code == code) return c.usage;
  }
  return 0;
}

// The extended keys: BIOS gives 0 and the scan code. The keypad's cursor keys arrive with
// these names when Num Lock is off.
uint8_t ExtendedScan(std::string_view key) {
  struct Named {
    std::string_view key;
    uint8_t scan;
  };
  static constexpr Named kExtended[] = {
      {"ArrowUp", pc::kScanUp},       {"ArrowDown", pc::kScanDown}, {"ArrowLeft", pc::kScanLeft},
      {"ArrowRight", pc::kScanRight}, {"Home", pc::kScanHome},      {"End", pc::kScanEnd},
      {"PageUp", pc::kScanPgUp},      {"PageDown", pc::kScanPgDn},  {"Insert", pc::kScanIns},
      {"Delete", pc::kScanDel},
  };
  for (const Named& n : kExtended) {
    if (n.key == key) return n.scan;
  }
  // F1 to F10; F11 and F12 stay the browser's.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) return static_cast<uint8_t>(pc::kScanF1 + n - 1);
  }
  return 0;
}

DomKeyDown Bios(uint16_t word) {
  return {DomKeyDown::Kind::Bios, {word}};
}

}  // namespace

DomKeyDown TranslateDomKey(std::string_view code, std::string_view key, bool ctrl, bool alt,
                           emu::ShiftState shift) {
  if (key == "Enter")
    return alt ? DomKeyDown{DomKeyDown::Kind::ToggleFullscreen, {}} : Bios(pc::kKeyEnter);
  if (key == "Escape") return Bios(pc::kKeyEsc);
  if (key == "Backspace") return Bios(pc::kKeyBackspace);
  if (key == "Tab") return Bios(pc::kKeyTab);
  if (uint8_t scan = ExtendedScan(key); scan != 0) return Bios(pc::KeyWord(scan, 0));
  if (alt) return {};  // the browser's menus and shortcuts
  const int usage = UsageOfCode(code);
  const uint8_t scan = emu::ScanOfUsage(usage);
  if (ctrl) {
    // Ctrl+letter is the control code; other Ctrl chords (copy, reload, zoom) stay the browser's.
    char letter = key.size() == 1 ? key[0] : '\0';
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    // A letter outside ASCII (Ctrl+"н") is the US letter at its place, as typed text is.
    if (!key.empty() && static_cast<uint8_t>(key[0]) >= 0x80 && usage >= emu::kUsageA &&
        usage <= emu::kUsageZ) {
      letter = static_cast<char>('a' + (usage - emu::kUsageA));
    }
    if (letter >= 'a' && letter <= 'z') return Bios(emu::ControlLetterWord(letter, scan));
    return {};
  }
  // A printable key names its one character; named keys (Shift, F11, Dead, media keys) are
  // longer. Bytes 80h to BFh continue a character.
  size_t characters = 0;
  for (char c : key) characters += (static_cast<uint8_t>(c) & 0xC0) != 0x80 ? 1 : 0;
  if (characters != 1) return {};
  std::vector<uint16_t> words = emu::TypedWords(std::string(key).c_str(), usage, shift);
  if (words.empty()) return {};
  return {DomKeyDown::Kind::Bios, std::move(words)};
}

}  // namespace host::web
