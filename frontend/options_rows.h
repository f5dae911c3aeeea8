// SPDX-License-Identifier: GPL-2.0-or-later
// The Options screen's rows, bound to the settings they change: drawn and changed by the menu,
// named by the screen's words.
#pragma once

#include <array>
#include <cstdint>

#include "frontend/state.h"
#include "runtime/int16.h"

namespace frontend {

// One row of the Options screen: where it stands (1 to 5 from the top), its label, the setting
// it changes, what Left adds (Right takes it away) and the limits the screen holds the value to.
struct OptionsRow {
  int16_t row;
  const char* label;
  int16_t SettingsRecord::*setting;
  int16_t left_step;
  int16_t low;
  int16_t high;
};

// In the order of vq.cfg.
inline constexpr std::array<OptionsRow, 5> kOptionsRows = {{
    {1, "Stars", &SettingsRecord::stars, 10, 20, 200},
    {3, "Explosions", &SettingsRecord::explosions, 10, 12, 120},
    {2, "Particle", &SettingsRecord::particles, 10, 10, 100},
    {4, "Speed", &SettingsRecord::speedDelay, -3, 0, 4800},
    {5, "Stars in menu", &SettingsRecord::menuStars, 20, 240, 2400},
}};

// The value the row shows: the speed is the delay's distance from 4800.
inline int16_t ShownValue(const OptionsRow& r, const SettingsRecord& settings) {
  const int16_t value = settings.*r.setting;
  return r.setting == &SettingsRecord::speedDelay ? runtime::Sub16(4800, value) : value;
}

}  // namespace frontend
