// SPDX-License-Identifier: GPL-2.0-or-later
// A scaled frame holds the DAC's colours in whole blocks and their blends on the seams between
// blocks: the blocks' colours are the most used, so they keep their exact values and a seam's
// blend becomes the nearest of them.
#include "imageio/colour_table.h"

#include <algorithm>
#include <unordered_map>

namespace imageio {

void ToColourTable(const uint32_t* pixels, size_t count, std::vector<uint8_t>& indices,
                   std::vector<Rgb>& palette) {
  std::unordered_map<uint32_t, uint32_t> uses;
  for (size_t i = 0; i < count; ++i) ++uses[pixels[i] & 0xFFFFFFu];
  std::vector<std::pair<uint32_t, uint32_t>> ranked(uses.begin(), uses.end());
  // Most used first; equal counts by colour, so the table never depends on the map's order.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (ranked.size() > 256) ranked.resize(256);
  auto rgb = [](uint32_t c) {
    return Rgb{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
               static_cast<uint8_t>(c)};
  };
  palette.clear();
  std::unordered_map<uint32_t, uint8_t> index;  // every colour met so far, to its entry
  for (const auto& [colour, n] : ranked) {
    index[colour] = static_cast<uint8_t>(palette.size());
    palette.push_back(rgb(colour));
  }
  indices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t colour = pixels[i] & 0xFFFFFFu;
    auto found = index.find(colour);
    if (found == index.end()) {
      const Rgb c = rgb(colour);
      int best = 0;
      int best_distance = 1 << 30;
      for (size_t e = 0; e < palette.size(); ++e) {
        const int dr = c.r - palette[e].r, dg = c.g - palette[e].g, db = c.b - palette[e].b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
          best_distance = distance;
          best = static_cast<int>(e);
        }
      }
      found = index.emplace(colour, static_cast<uint8_t>(best)).first;
    }
    indices[i] = found->second;
  }
}

}  // namespace imageio
