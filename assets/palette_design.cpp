// SPDX-License-Identifier: GPL-2.0-or-later
// The bundled palette. TranslucentBox keeps a colour's block of 16 and averages the shades, so
// the panel (colour 25) maps everything under it into 20..25 and its highlight into 22..28: the
// ramps below are laid out so that those blends stay readable.
#include "assets/palette_design.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assets {
namespace {

struct Rgb {
  double r, g, b;
};

class Builder {
 public:
  void Set(int index, Rgb c) {
    auto level = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 63L)); };
    bytes[static_cast<size_t>(index) * 3] = level(c.r);
    bytes[static_cast<size_t>(index) * 3 + 1] = level(c.g);
    bytes[static_cast<size_t>(index) * 3 + 2] = level(c.b);
  }
  // count entries from first, passing through the given stops (evenly spaced), smoothly.
  void Ramp(int first, int count, std::initializer_list<Rgb> stops) {
    const std::vector<Rgb> s(stops);
    for (int i = 0; i < count; ++i) {
      const double t = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
      const double pos = t * static_cast<double>(s.size() - 1);
      const size_t k = std::min(static_cast<size_t>(pos), s.size() - 2);
      const double f = pos - static_cast<double>(k);
      Set(first + i, {s[k].r + (s[k + 1].r - s[k].r) * f, s[k].g + (s[k + 1].g - s[k].g) * f,
                      s[k].b + (s[k + 1].b - s[k].b) * f});
    }
  }
  std::array<uint8_t, pc::kDacBytes> bytes{};
};

}  // namespace

std::array<uint8_t, pc::kDacBytes> DesignPalette() {
  Builder p;
  // 0..11: the stars by depth (0 black, far) and the frame's bevel (2 inside to 11 outside).
  // Rising slowly at first, so that distant stars stay faint and the bevel reads as dark steel
  // with a bright rim.
  for (int i = 0; i <= 15; ++i) {
    const double t = std::min(i, 11) / 11.0;
    const double v = 63.0 * (0.35 * t + 0.65 * std::pow(t, 2.3));
    // Faint far stars are bluish; the middle of the ramp, which the frame's rings and the
    // title across them share, leans warm, so that the title's blues stand apart from it.
    const double warm = std::sin(t * 3.14159) * 0.22;
    p.Set(i,
          {v * (0.92 + warm), v * (0.93 + warm * 0.4), std::min(63.0, v * (1.0 - warm) + 4.0 * t)});
  }
  p.Ramp(12, 4, {{58, 60, 63}, {63, 63, 63}});
  // 16..31: the panel. Black under the panel becomes 20 (deep glass), the highlight over it 22,
  // highlighted text 24..28; 18..19 only ever hold the title's top rows.
  p.Ramp(16, 4, {{16, 26, 50}, {20, 32, 56}});
  p.Ramp(20, 6, {{3, 6, 17}, {6, 11, 25}, {14, 22, 40}, {30, 40, 56}, {44, 52, 62}, {52, 58, 63}});
  p.Ramp(26, 6, {{56, 60, 63}, {63, 63, 63}});
  // 32..47: amber for "Demo version" (33..40), the Options header (35..42) and the Options
  // highlight (37 over the panel gives 36..39).
  // Bright from 35 on, so that the panel's bars (22) stand out dark on the highlight.
  p.Ramp(32, 16, {{26, 12, 0}, {52, 32, 4}, {62, 46, 12}, {63, 56, 30}, {63, 63, 58}});
  // The logo's own ramps.
  p.Ramp(kChromeRamp, 16, {{1, 2, 6}, {8, 12, 24}, {24, 30, 44}, {44, 48, 58}, {63, 63, 63}});
  p.Ramp(kGoldRamp, 16, {{6, 2, 0}, {30, 14, 2}, {52, 34, 8}, {62, 52, 24}, {63, 62, 50}});
  p.Ramp(kGlowRamp, 16, {{0, 6, 10}, {2, 22, 30}, {10, 42, 50}, {36, 60, 63}, {60, 63, 63}});
  // Pleasant ramps for whatever else comes along.
  p.Ramp(96, 16, {{8, 0, 2}, {44, 6, 8}, {63, 40, 36}});      // red
  p.Ramp(112, 16, {{6, 10, 2}, {22, 44, 10}, {52, 63, 40}});  // green
  p.Ramp(128, 16, {{6, 2, 12}, {34, 14, 50}, {58, 46, 63}});  // violet
  p.Ramp(144, 16, {{2, 8, 8}, {8, 36, 32}, {44, 63, 56}});    // sea green
  p.Ramp(160, 16, {{10, 4, 2}, {44, 24, 12}, {63, 52, 40}});  // copper
  p.Ramp(176, 16, {{10, 2, 8}, {48, 12, 36}, {63, 44, 58}});  // magenta
  p.Ramp(192, 8, {{4, 4, 6}, {40, 40, 46}});                  // grey
  // 200..207: the menu's texts, row by row from the top: ice blue to white, over the panel.
  p.Ramp(200, 8, {{40, 52, 63}, {63, 63, 63}});
  p.Ramp(208, 16, {{12, 8, 0}, {50, 40, 4}, {63, 63, 40}});  // yellow
  p.Ramp(224, 16, {{0, 4, 12}, {8, 26, 56}, {44, 56, 63}});  // sky
  p.Ramp(240, 16, {{0, 0, 0}, {63, 63, 63}});                // grey
  return p.bytes;
}

}  // namespace assets
