// SPDX-License-Identifier: GPL-2.0-or-later
// Exact and nearest palette entries by a walk over the 255 opaque ones: a sprite has at most
// 32,763 pixels, so nothing cleverer is needed.
#include "apps/palette_match.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <set>
#include <tuple>

#include "pc/dac_colour.h"

namespace apps {

PaletteMatcher::PaletteMatcher(std::vector<imageio::Rgb> entries) : entries_(std::move(entries)) {
  entries_.resize(256, imageio::Rgb{0, 0, 0});
}

Match PaletteMatcher::Find(imageio::Rgb colour, int hint) const {
  Match match;
  int holders = 0;
  int best = 1;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 1; i < 256; ++i) {
    const imageio::Rgb& e = entries_[static_cast<size_t>(i)];
    const int dr = e.r - colour.r;
    const int dg = e.g - colour.g;
    const int db = e.b - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance == 0) {
      if (holders == 0 || i == hint) match.index = static_cast<uint8_t>(i);
      ++holders;
    }
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  match.exact = holders > 0;
  match.shared = holders > 1;
  if (!match.exact) match.index = static_cast<uint8_t>(best);
  return match;
}

namespace {

// The six-bit value nearest to an eight-bit one: the inverse of the adapter's expansion.
int SixBitOf(int c) {
  return (c * 63 + 127) / 255;
}

// The eight-bit values that round to six-bit v, nearest the expansion of v first.
std::vector<int> EightBitOf(uint8_t v) {
  const int centre = pc::DacLevelTo8Bit(v);
  std::vector<int> values;
  for (int c = 0; c < 256; ++c) {
    if (SixBitOf(c) == v) values.push_back(c);
  }
  std::stable_sort(values.begin(), values.end(),
                   [centre](int a, int b) { return std::abs(a - centre) < std::abs(b - centre); });
  return values;
}

}  // namespace

std::vector<imageio::Rgb> DistinctColours(const uint8_t* components) {
  std::vector<imageio::Rgb> colours(256);
  std::set<std::tuple<int, int, int>> taken;
  for (size_t k = 0; k < 256; ++k) {
    const uint8_t* v = components + 3 * k;
    const std::array<std::vector<int>, 3> choices = {
        EightBitOf(v[0] & 0x3F), EightBitOf(v[1] & 0x3F), EightBitOf(v[2] & 0x3F)};
    // Every colour of the three choices, the least changed first (the expansion itself).
    std::vector<std::tuple<int, int, int, int>> candidates;  // change, r, g, b
    for (size_t r = 0; r < choices[0].size(); ++r) {
      for (size_t g = 0; g < choices[1].size(); ++g) {
        for (size_t b = 0; b < choices[2].size(); ++b) {
          candidates.emplace_back(static_cast<int>(r + g + b), choices[0][r], choices[1][g],
                                  choices[2][b]);
        }
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    auto chosen = candidates.front();
    for (const auto& c : candidates) {
      if (!taken.contains({std::get<1>(c), std::get<2>(c), std::get<3>(c)})) {
        chosen = c;
        break;
      }
    }
    const auto& [change, r, g, b] = chosen;
    taken.insert({r, g, b});
    colours[k] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  }
  return colours;
}

}  // namespace apps
