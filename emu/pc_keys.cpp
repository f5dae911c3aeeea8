// SPDX-License-Identifier: GPL-2.0-or-later
// Scan codes of the main block, control letters and typed text as BIOS keyboard words.
#include "emu/pc_keys.h"

#include <array>

#include "emu/keyboard_buffer.h"
#include "pc/key_words.h"
#include "pc/machine.h"

namespace emu {
namespace {

// PC scan codes of usage A (4) to slash (56): letters, digits, Enter, Esc, Backspace, Tab,
// space and the punctuation of the main block.
constexpr std::array<uint8_t, 53> kMainBlockScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,                    // 1-0
    0x1C, 0x01, 0x0E, 0x0F, 0x39,  // Enter Esc Backspace Tab Space
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,  // - = [ ] \ # ; ' ` ,
                                                                             // . /
};

}  // namespace

uint8_t ScanOfUsage(int usage) {
  if (usage >= kUsageA && usage <= kUsageSlash) {
    return kMainBlockScan[static_cast<size_t>(usage - kUsageA)];
  }
  if (usage == kUsageNonUsBackslash) return 0x56;
  if (usage == kUsageKeypadEnter) return 0x1C;
  return 0;
}

uint16_t ControlLetterWord(char lower_letter, uint8_t scan) {
  return pc::KeyWord(scan, static_cast<uint8_t>(lower_letter - 'a' + 1));
}

std::vector<uint16_t> TextWords(const char* utf8, uint8_t scan) {
  std::vector<uint16_t> words;
  for (const char* p = utf8; *p != '\0'; ++p) {
    auto c = static_cast<uint8_t>(*p);
    // Bytes of a multi-byte character are all 80h or above, so the whole character is dropped.
    if (c < 0x20 || c > 0x7E) continue;
    words.push_back(pc::KeyWord(words.empty() ? scan : 0, c));
  }
  return words;
}

bool ParseKeyName(const std::string& name, uint16_t& key) {
  struct Named {
    const char* name;
    uint16_t key;
  };
  static const Named kNamed[] = {
      {"up", pc::ExtendedKey(pc::kScanUp)},
      {"down", pc::ExtendedKey(pc::kScanDown)},
      {"left", pc::ExtendedKey(pc::kScanLeft)},
      {"right", pc::ExtendedKey(pc::kScanRight)},
      {"enter", pc::kKeyEnter},
      {"esc", pc::kKeyEsc},
  };
  for (const Named& n : kNamed) {
    if (name == n.name) {
      key = n.key;
      return true;
    }
  }
  if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) {
    key = pc::CharacterKey(static_cast<uint8_t>(name[0]));
    return true;
  }
  return false;
}

}  // namespace emu
