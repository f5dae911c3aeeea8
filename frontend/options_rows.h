// SPDX-License-Identifier: GPL-2.0-or-later
// The menu's settings, one row each: the row drives vq.cfg's read and write order, the Options
// screen's label, bar, keys and limits, and the screen's words. A new setting is one row here
// and its member of SettingsRecord.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/state.h"
#include "runtime/int16.h"

namespace frontend {

// One setting: where its row stands on the Options screen (1 from the top), its label, the
// member it binds, what Left adds (Right takes it away), the limits the screen holds the value
// to, the left end of its bar (the right end is x 280) and, for the speed, the value shown beside
// the label (nullptr: the label alone).
struct OptionsRow {
  int16_t row;
  const char* label;
  int16_t SettingsRecord::*setting;
  int16_t left_step;
  int16_t low;
  int16_t high;
  int16_t (*bar_left)(int16_t value);
  int16_t (*shown_beside_label)(int16_t value);
};

// A bar's left end: the real expression rounded half to even. Values far outside the limits
// (only from the file, before the first clamp) would not fit 16 bits; the end is held at the
// 16-bit range, where the primitives clip it, rather than stopping the program.
int16_t BarEnd(long double value);

// The original's bars, each its own expression: the constants are single-precision values and
// the expressions are evaluated wider, so each keeps its float constants.
int16_t StarsBar(int16_t value);
int16_t ExplosionsBar(int16_t value);
int16_t ParticlesBar(int16_t value);
int16_t SpeedBar(int16_t value);
int16_t MenuStarsBar(int16_t value);
// The speed is shown as the delay's distance from 4800.
int16_t SpeedShown(int16_t value);

// In the order of vq.cfg: read and written in this order.
inline constexpr std::array<OptionsRow, 5> kOptionsRows = {{
    {1, "Stars", &SettingsRecord::stars, 10, 20, 200, StarsBar, nullptr},
    {3, "Explosions", &SettingsRecord::explosions, 10, 12, 120, ExplosionsBar, nullptr},
    {2, "Particle", &SettingsRecord::particles, 10, 10, 100, ParticlesBar, nullptr},
    {4, "Speed", &SettingsRecord::speedDelay, -3, 0, 4800, SpeedBar, SpeedShown},
    {5, "Stars in menu", &SettingsRecord::menuStars, 20, 240, 2400, MenuStarsBar, nullptr},
}};

// The number of rows, where the selection wraps.
inline constexpr auto kOptionsRowCount = static_cast<int16_t>(kOptionsRows.size());

// Every row from 1 to the count stands on the screen once.
consteval bool RowsCoverTheScreen() {
  for (int16_t row = 1; row <= kOptionsRowCount; ++row) {
    int found = 0;
    for (const OptionsRow& r : kOptionsRows) found += r.row == row ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}
static_assert(RowsCoverTheScreen(), "each Options row from 1 to the count exactly once");

// The value the row shows: the speed's as it is shown, the others as they are.
inline int16_t ShownValue(const OptionsRow& r, const SettingsRecord& settings) {
  const int16_t value = settings.*r.setting;
  return r.shown_beside_label != nullptr ? r.shown_beside_label(value) : value;
}

}  // namespace frontend
