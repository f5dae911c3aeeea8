// SPDX-License-Identifier: GPL-2.0-or-later
// The US PC keyboard under every layout: ASCII text from the layout wins, other text gives the US
// key at the same physical position.
#include <cstdint>
#include <vector>

#include "emu/pc_keys.h"
#include "emu/us_keyboard.h"
#include "pc/key_words.h"
#include "tests/support/test_support.h"

namespace {

using pc::KeyWord;

// USB usages (SDL's scancodes have the same numbers).
constexpr int kY = 28, kW = 26, kQ = 20, kDigit2 = 31, kSemicolon = 51, kComma = 54;
constexpr int kNonUsBackslash = 100, kF1 = 58;

struct TypedCase {
  const char* why;
  const char* text;
  int usage;
  bool shift;
  bool caps_lock;
  std::vector<uint16_t> words;
};

TEST(UsKeyboard, TextWithoutAsciiGivesTheUsKeyAtThatPosition) {
  const TypedCase cases[] = {
      {"Russian Y key answers the quit question", "\xD0\xBD", kY, false, false, {KeyWord(21, 'y')}},
      {"Shift gives the US shifted letter", "\xD0\x9D", kY, true, false, {KeyWord(21, 'Y')}},
      {"Caps Lock shifts a letter", "\xD0\x9D", kY, false, true, {KeyWord(21, 'Y')}},
      {"Caps Lock and Shift cancel on a letter", "\xD0\xBD", kY, true, true, {KeyWord(21, 'y')}},
      {"Greek W key", "\xCF\x82", kW, false, false, {KeyWord(0x11, 'w')}},
      {"French 2 key types e acute: the US digit",
       "\xC3\xA9",
       kDigit2,
       false,
       false,
       {KeyWord(3, '2')}},
      {"Shift on a digit gives its US symbol", "\xC3\x89", kDigit2, true, false, {KeyWord(3, '@')}},
      {"Caps Lock leaves a digit alone", "\xC3\xA9", kDigit2, false, true, {KeyWord(3, '2')}},
      {"Russian semicolon key", "\xD0\xB6", kSemicolon, false, false, {KeyWord(0x27, ';')}},
      {"... shifted", "\xD0\x96", kSemicolon, true, false, {KeyWord(0x27, ':')}},
      {"Russian comma key", "\xD0\xB1", kComma, true, false, {KeyWord(0x33, '<')}},
      {"ISO key left of Z", "\xC2\xA7", kNonUsBackslash, false, false, {KeyWord(0x56, '\\')}},
      // The layout's own ASCII letters stay: a German user keeps Z on the key the US calls Y.
      {"German Z on the US Y key", "z", kY, false, false, {KeyWord(21, 'z')}},
      {"French A on the US Q key", "A", kQ, true, false, {KeyWord(0x10, 'A')}},
      {"mixed text: only its ASCII", "\xD0\xBDq", kY, false, false, {KeyWord(21, 'q')}},
      // Nothing to fall back on.
      {"no key known (an input method)", "\xD0\xBD", 0, false, false, {}},
      {"a key that types no character", "\xD0\xBD", kF1, false, false, {}},
      {"no text", "", kY, false, false, {}},
  };
  for (const TypedCase& c : cases) {
    EXPECT_EQ(emu::TypedWords(c.text, c.usage, {c.shift, c.caps_lock}), c.words) << c.why;
  }
}

TEST(UsKeyboard, EveryPrintableUsKeyTypesItsOwnCharacterPair) {
  // The whole main block: each US character comes once unshifted and once shifted, at the scan
  // code of its position, so a misplaced row in the table shows as a duplicate or a wrong scan.
  const char* const plain = "abcdefghijklmnopqrstuvwxyz1234567890 -=[]\\\\;'`,./";
  const char* const shifted = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*() _+{}||:\"~<>?";
  int i = 0;
  for (int usage = emu::kUsageA; usage <= emu::kUsageSlash; ++usage) {
    const uint16_t low = emu::UsKeyWord(usage, {});
    const uint16_t high = emu::UsKeyWord(usage, {true, false});
    if (low == 0) {
      EXPECT_EQ(high, 0) << usage;
      continue;
    }
    EXPECT_EQ(low >> 8, emu::ScanOfUsage(usage)) << usage;
    EXPECT_EQ(high >> 8, emu::ScanOfUsage(usage)) << usage;
    EXPECT_EQ(static_cast<char>(low & 0xFF), plain[i]) << usage;
    EXPECT_EQ(static_cast<char>(high & 0xFF), shifted[i]) << usage;
    ++i;
  }
  EXPECT_EQ(plain[i], '\0');
}

}  // namespace
