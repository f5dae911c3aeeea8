// SPDX-License-Identifier: GPL-2.0-or-later
// BIOS keyboard words, the one spelling every layer uses: the scan code in the high byte, the
// character in the low byte; an extended key (an arrow, F1) has character 0.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint16_t KeyWord(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}
// A key known by its character alone, as a script or a typed text gives it.
constexpr uint16_t CharacterKey(uint8_t character) {
  return character;
}
constexpr uint16_t ExtendedKey(uint8_t scan) {
  return KeyWord(scan, 0);
}
constexpr uint8_t CharacterOf(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
constexpr uint8_t ScanOf(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}

inline constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
inline constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanPgUp = 73, kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82, kScanDel = 83, kScanF1 = 59;

inline constexpr uint16_t kKeyEnter = KeyWord(0x1C, '\r');
inline constexpr uint16_t kKeyEsc = KeyWord(0x01, 27);
inline constexpr uint16_t kKeyBackspace = KeyWord(0x0E, '\b');
inline constexpr uint16_t kKeyTab = KeyWord(0x0F, '\t');
inline constexpr uint16_t kKeyY = KeyWord(0x15, 'y');
inline constexpr uint16_t kKeyN = KeyWord(0x31, 'n');

static_assert(kKeyEnter == 0x1C0D && kKeyEsc == 0x011B && kKeyY == 0x1579 && kKeyN == 0x316E);

}  // namespace pc
