// SPDX-License-Identifier: GPL-2.0-or-later
// Which key press ends the error stop's wait: a fresh one, never a key held since before it.
#include "host/window/fresh_press.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One key event: 'd' a press, 'r' a repeat, 'u' a release, of key a or b; 'h' a held at start.
struct Event {
  char what;
  int key;
};

TEST(FreshPress, OnlyAFreshPressEndsTheWait) {
  constexpr int a = 44, b = 4;
  struct Case {
    const char* what;
    std::vector<Event> events;
    int ends_at;  // the index of the event that ends the wait; -1: none does
  };
  const Case cases[] = {
      {"a tap, at its release", {{'d', a}, {'u', a}}, 1},
      {"a key held from before: its first repeat looks like a press",
       {{'d', a}, {'r', a}, {'r', a}},
       -1},
      {"... and its release does not count", {{'d', a}, {'r', a}, {'u', a}}, -1},
      {"... but the next press does, at once", {{'d', a}, {'r', a}, {'u', a}, {'d', a}}, 3},
      {"held when the wait began, released, pressed", {{'h', a}, {'r', a}, {'u', a}, {'d', a}}, 3},
      {"held at the start: a press reported again is not fresh",
       {{'h', a}, {'d', a}, {'u', a}},
       -1},
      {"another key tapped while one is held", {{'d', a}, {'r', a}, {'d', b}, {'u', b}}, 3},
      {"a release alone", {{'u', b}, {'d', b}}, 1},
      {"a key code out of range is never fresh", {{'d', 9999}, {'u', 9999}}, -1},
  };
  for (const Case& c : cases) {
    window::FreshPress fresh;
    int ended = -1;
    for (size_t i = 0; i < c.events.size() && ended < 0; ++i) {
      const Event& e = c.events[i];
      bool ends = false;
      if (e.what == 'h') fresh.HeldAtStart(e.key);
      if (e.what == 'd' || e.what == 'r') ends = fresh.Down(e.key, e.what == 'r');
      if (e.what == 'u') ends = fresh.Up(e.key);
      if (ends) ended = static_cast<int>(i);
    }
    EXPECT_EQ(ended, c.ends_at) << c.what;
  }
  // Held: from its first repeat, or from the start, until let go.
  window::FreshPress fresh;
  EXPECT_FALSE(fresh.Down(a, false));
  EXPECT_FALSE(fresh.IsHeld(a));
  EXPECT_FALSE(fresh.Down(a, true));
  EXPECT_TRUE(fresh.IsHeld(a));
  EXPECT_FALSE(fresh.Up(a));
  EXPECT_FALSE(fresh.IsHeld(a));
  fresh.HeldAtStart(b);
  EXPECT_TRUE(fresh.IsHeld(b));
}

}  // namespace
