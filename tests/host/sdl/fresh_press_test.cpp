// SPDX-License-Identifier: GPL-2.0-or-later
// Which key press ends the error stop's wait: a fresh one, never a key held since before it.
#include "host/sdl/fresh_press.h"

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
  constexpr int kA = 44, kB = 4;
  struct Case {
    const char* what;
    std::vector<Event> events;
    int ends_at;  // the index of the event that ends the wait; -1: none does
  };
  const Case cases[] = {
      {"a tap, at its release", {{'d', kA}, {'u', kA}}, 1},
      {"a key held from before: its first repeat looks like a press",
       {{'d', kA}, {'r', kA}, {'r', kA}},
       -1},
      {"... and its release does not count", {{'d', kA}, {'r', kA}, {'u', kA}}, -1},
      {"... but the next press does, at once", {{'d', kA}, {'r', kA}, {'u', kA}, {'d', kA}}, 3},
      {"held when the wait began, released, pressed",
       {{'h', kA}, {'r', kA}, {'u', kA}, {'d', kA}},
       3},
      {"held at the start: a press reported again is not fresh",
       {{'h', kA}, {'d', kA}, {'u', kA}},
       -1},
      {"another key tapped while one is held", {{'d', kA}, {'r', kA}, {'d', kB}, {'u', kB}}, 3},
      {"a release alone", {{'u', kB}, {'d', kB}}, 1},
      {"a key code out of range is never fresh", {{'d', 9999}, {'u', 9999}}, -1},
  };
  for (const Case& c : cases) {
    host::sdl::FreshPress fresh;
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
  host::sdl::FreshPress fresh;
  EXPECT_FALSE(fresh.Down(kA, false));
  EXPECT_FALSE(fresh.IsHeld(kA));
  EXPECT_FALSE(fresh.Down(kA, true));
  EXPECT_TRUE(fresh.IsHeld(kA));
  EXPECT_FALSE(fresh.Up(kA));
  EXPECT_FALSE(fresh.IsHeld(kA));
  fresh.HeldAtStart(kB);
  EXPECT_TRUE(fresh.IsHeld(kB));
}

}  // namespace
