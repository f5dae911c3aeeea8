// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keys and query: the window host's BIOS words from KeyboardEvent fields, and the
// recorder's script meanings from the query string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/keyboard_buffer.h"
#include "emu/pc_keys.h"
#include "host/web/dom_keys.h"
#include "host/web/page_options.h"
#include "pc/key_words.h"
#include "pc/machine.h"

namespace {

using host::web::DomKeyDown;
using Kind = host::web::DomKeyDown::Kind;

TEST(DomKeys, KeysOfTheProgramBecomeBiosWords) {
  struct Case {
    const char* code;
    const char* key;
    bool ctrl, alt;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {"ArrowUp", "ArrowUp", false, false, {0x4800}},
      {"ArrowRight", "ArrowRight", false, false, {0x4D00}},
      {"Numpad8", "ArrowUp", false, false, {0x4800}},  // the keypad without Num Lock
      {"Numpad8", "8", false, false, {0x0038}},        // with it: the digit, no scan of its own
      {"Enter", "Enter", false, false, {0x1C0D}},
      {"NumpadEnter", "Enter", false, false, {0x1C0D}},
      {"Escape", "Escape", false, false, {0x011B}},
      {"Backspace", "Backspace", false, false, {0x0E08}},
      {"Tab", "Tab", false, false, {0x0F09}},
      {"Delete", "Delete", false, false, {0x5300}},
      {"F1", "F1", false, false, {0x3B00}},
      {"F10", "F10", false, false, {0x4400}},
      {"KeyY", "y", false, false, {0x1579}},
      {"KeyY", "Y", false, false, {0x1559}},
      {"KeyZ", "y", false, false, {0x2C79}},  // a German layout: the character of the layout
      {"Space", " ", false, false, {0x3920}},
      {"Digit1", "!", false, false, {0x0221}},
      {"KeyA", "a", true, false, {0x1E01}},  // Ctrl+A is 1
      {"KeyC", "C", true, false, {0x2E03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    DomKeyDown down = host::web::TranslateDomKey(c.code, c.key, c.ctrl, c.alt);
    EXPECT_EQ(down.kind, Kind::Bios);
    EXPECT_EQ(down.words, c.words);
  }
}

TEST(DomKeys, ACharacterOutsideAsciiTypesTheUsKeyAtItsPlace) {
  struct Case {
    const char* code;
    const char* key;
    emu::ShiftState shift;
    uint16_t word;
  };
  const Case cases[] = {
      {"KeyY", "\xD0\xBD", {}, 0x1579},                  // a Russian layout's "н" is the US y
      {"KeyY", "\xD0\x9D", {true, false}, 0x1559},       // Shift+"Н" is Y
      {"KeyN", "\xD1\x82", {false, true}, 0x314E},       // Caps Lock shifts a letter
      {"Digit2", "\xC3\xA9", {}, 0x0332},                // a French "é" is the US 2
      {"Digit2", "\xC3\xA9", {false, true}, 0x0332},     // but not a digit
      {"Semicolon", "\xC3\xB6", {true, false}, 0x273A},  // a German "ö" with Shift: ':'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    DomKeyDown down = host::web::TranslateDomKey(c.code, c.key, false, false, c.shift);
    EXPECT_EQ(down.kind, Kind::Bios);
    EXPECT_EQ(down.words, std::vector<uint16_t>{c.word});
  }
  EXPECT_EQ(host::web::TranslateDomKey("KeyY", "\xD0\xBD", true, false).words,
            std::vector<uint16_t>{0x1519});  // Ctrl+"н" is Ctrl+Y
  EXPECT_EQ(host::web::TranslateDomKey("Digit2", "\xC3\xA9", true, false).kind, Kind::Nothing);
  // With no physical key (text from an input method) there is nothing to fall back on.
  EXPECT_EQ(host::web::TranslateDomKey("", "\xD0\xBD", false, false).kind, Kind::Nothing);
}

TEST(DomKeys, TheBrowsersOwnKeysAreLeftAlone) {
  struct Case {
    const char* code;
    const char* key;
    bool ctrl, alt;
  };
  const Case cases[] = {
      {"ShiftLeft", "Shift", false, false}, {"F11", "F11", false, false},
      {"F12", "F12", false, false},         {"KeyD", "d", false, true},  // the browser's menus
      {"Digit1", "1", true, false},         {"Quote", "Dead", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.key);
    EXPECT_EQ(host::web::TranslateDomKey(c.code, c.key, c.ctrl, c.alt).kind, Kind::Nothing);
  }
  EXPECT_EQ(host::web::TranslateDomKey("Enter", "Enter", false, true).kind, Kind::ToggleFullscreen);
}

TEST(PageQuery, TakesTheRecordersFramesAndKeys) {
  host::web::PageOptions options;
  ASSERT_EQ(host::web::ParsePageQuery("?frames=120&keys=3:up,4:down,5:enter,60:y,61:esc", options),
            "");
  EXPECT_TRUE(options.deterministic);
  EXPECT_EQ(options.frames, 120);
  ASSERT_EQ(options.keys.size(), 5u);
  EXPECT_EQ(options.keys[0].retrace, 3);
  EXPECT_EQ(options.keys[0].key, pc::ExtendedKey(pc::kScanUp));
  EXPECT_EQ(options.keys[2].key, pc::kKeyEnter);
  EXPECT_EQ(options.keys[3].key, pc::CharacterKey('y'));
  EXPECT_EQ(options.keys[4].key, pc::kKeyEsc);
}

TEST(PageQuery, OneCharacterNamesIncludeCommaAndEscapes) {
  host::web::PageOptions options;
  ASSERT_EQ(host::web::ParsePageQuery("keys=5:,,6:%26,7:+,8:a", options), "");
  EXPECT_EQ(options.frames, 700);  // the recorder's default
  ASSERT_EQ(options.keys.size(), 4u);
  EXPECT_EQ(options.keys[0].key, pc::CharacterKey(','));
  EXPECT_EQ(options.keys[1].key, pc::CharacterKey('&'));
  EXPECT_EQ(options.keys[2].key, pc::CharacterKey(' '));
  EXPECT_EQ(options.keys[3].key, pc::CharacterKey('a'));
}

TEST(PageQuery, NoQueryIsRealTimeAndBadScriptsAreRefused) {
  host::web::PageOptions options;
  EXPECT_EQ(host::web::ParsePageQuery("", options), "");
  EXPECT_FALSE(options.deterministic);
  EXPECT_EQ(host::web::ParsePageQuery("utm=x&frame=100", options), "");
  EXPECT_FALSE(options.deterministic);
  EXPECT_EQ(options.ignored, (std::vector<std::string>{"utm", "frame"}));
  for (const char* bad : {"frames=0", "frames=x", "frames=", "keys=0:up", "keys=3:sideways",
                          "keys=3up", "keys=3:up,", "keys=%zz", "keys=3:%4"}) {
    host::web::PageOptions o;
    EXPECT_NE(host::web::ParsePageQuery(bad, o), "") << bad;
  }
  // A message never carries the decoded bytes that would cut it short or garble it.
  const struct {
    const char* query;
    const char* message;
  } shown[] = {
      {"keys=1:%00", "bad key '1:%00'"},
      {"keys=1:%FF", "bad key '1:%FF'"},
      {"keys=1:%1B%5B2J", "bad key '1:%1B[2J'"},
      {"keys=%E2%82%AC", "bad key '%E2%82%AC'"},
  };
  for (const auto& c : shown) {
    host::web::PageOptions o;
    EXPECT_EQ(host::web::ParsePageQuery(c.query, o), c.message) << c.query;
  }
}

// The recorder's grammar: a parameter given twice is refused, the frames' range is the
// recorder's, a long key is cut as the command line cuts it, and every unknown one is named.
TEST(PageQuery, OneGrammarWithTheCommandLine) {
  const std::string long_key = "keys=1:" + std::string(60000, 'q');
  const struct {
    std::string query;
    std::string message;
  } cases[] = {
      {"frames=10&frames=20", "frames given twice"},
      {"keys=3:up&frames=5&keys=4:up", "keys given twice"},
      {"frames=1000000000000", "frames needs a number from 1 to 999999999999"},
      {"frames=0", "frames needs a number from 1 to 999999999999"},
      {"frames=999999999999", ""},
      {long_key, "bad key '1:" + std::string(189, 'q') + "..."},
  };
  for (const auto& c : cases) {
    host::web::PageOptions o;
    EXPECT_EQ(host::web::ParsePageQuery(c.query, o), c.message) << c.query.substr(0, 40);
  }
  host::web::PageOptions o;
  ASSERT_EQ(host::web::ParsePageQuery("a=1&b=2&" + std::string(300, 'z') + "=3", o), "");
  ASSERT_EQ(o.ignored.size(), 3u);
  EXPECT_EQ(o.ignored[0], "a");
  EXPECT_EQ(o.ignored[1], "b");
  EXPECT_EQ(o.ignored[2], std::string(200, 'z') + "...");
}

}  // namespace
