// SPDX-License-Identifier: GPL-2.0-or-later
// The key script: "R:NAME" read once for the recorder and the page, and replayed in retrace order
// with the keys of one retrace in the order given.
#include "emu/key_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "emu/pc_keys.h"

namespace {

uint16_t Key(const std::string& name) {
  uint16_t key = 0;
  EXPECT_TRUE(emu::ParseKeyName(name, key)) << name;
  return key;
}

TEST(KeyScript, ReadsRetraceAndName) {
  struct Case {
    const char* text;
    std::optional<int64_t> retrace;  // nullopt: refused
    const char* name = "";
  };
  const Case cases[] = {
      {"3:up", 3, "up"},
      {"1:esc", 1, "esc"},
      {"12:y", 12, "y"},
      {"4::", 4, ":"},
      {"999999999999:x", 999999999999, "x"},
      {"0:up", std::nullopt},
      {":up", std::nullopt},
      {"3", std::nullopt},
      {"3:", std::nullopt},
      {"-3:up", std::nullopt},
      {"3:sideways", std::nullopt},
      {"1000000000000:x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<emu::ScriptedKey> key = emu::ParseScriptedKey(c.text);
    ASSERT_EQ(key.has_value(), c.retrace.has_value());
    if (!key) continue;
    EXPECT_EQ(key->retrace, *c.retrace);
    EXPECT_EQ(key->key, Key(c.name));
  }
}

TEST(KeyScript, PushesEachKeyOnceWhenItsRetraceBegins) {
  const uint16_t a = Key("a"), b = Key("b"), c = Key("c"), d = Key("d");
  emu::KeyScript script({{5, c}, {2, a}, {5, d}, {2, b}, {9, a}});
  emu::KeyboardBuffer keyboard;
  const std::vector<std::vector<uint16_t>> due_at = {{}, {}, {a, b}, {}, {}, {c, d}};
  for (int64_t retrace = 0; retrace < static_cast<int64_t>(due_at.size()); ++retrace) {
    script.PushDue(retrace, keyboard);
    std::vector<uint16_t> pushed;
    while (!keyboard.Empty()) pushed.push_back(keyboard.Pop());
    EXPECT_EQ(pushed, due_at[static_cast<size_t>(retrace)]) << retrace;
  }
  // A retrace passed over (the recorder's first pass may start late) still delivers its keys.
  script.PushDue(20, keyboard);
  ASSERT_EQ(keyboard.Count(), 1);
  EXPECT_EQ(keyboard.Pop(), a);
}

}  // namespace
