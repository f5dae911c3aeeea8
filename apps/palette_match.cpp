// SPDX-License-Identifier: GPL-2.0-or-later
// Exact and nearest palette entries by a walk over the 255 opaque ones: a sprite has at most
// 32,763 pixels, so nothing cleverer is needed.
#include "apps/palette_match.h"

#include <limits>

namespace tools {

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

}  // namespace tools
