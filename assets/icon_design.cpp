// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop icon: the logo's corner emblem on a tile of night sky.
#include "assets/icon_design.h"

#include <cmath>

namespace assets {
namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // premultiplied while summing
};

// The tile behind the emblem: a rounded square of night sky, darker at the top, with a few dim
// stars, so that the wide, flat emblem reads as an icon beside square ones. Everything on it is
// darker than the emblem's light colours.
struct Tile {
  double margin, radius;
};

bool InsideTile(const Tile& tile, int size, double x, double y) {
  const double lo = tile.margin + tile.radius;
  const double hi = size - tile.margin - tile.radius;
  const double dx = x < lo ? lo - x : (x > hi ? x - hi : 0);
  const double dy = y < lo ? lo - y : (y > hi ? y - hi : 0);
  if (x < tile.margin || y < tile.margin || x > size - tile.margin || y > size - tile.margin) {
    return false;
  }
  return dx * dx + dy * dy <= tile.radius * tile.radius;
}

// Star positions as fractions of the icon's side: none under the emblem's middle band.
constexpr std::array<std::array<double, 2>, 9> kStars = {{{0.22, 0.17},
                                                          {0.61, 0.12},
                                                          {0.83, 0.24},
                                                          {0.40, 0.26},
                                                          {0.15, 0.78},
                                                          {0.47, 0.85},
                                                          {0.74, 0.74},
                                                          {0.88, 0.87},
                                                          {0.30, 0.68}}};

void SkyAt(int size, double x, double y, Rgba& sum) {
  const double t = y / size;
  double r = 10 + 14 * t, g = 12 + 18 * t, b = 38 + 40 * t;
  const double star = size / 48.0;  // one icon pixel at 48, more at the larger sizes
  for (const auto& s : kStars) {
    if (std::abs(x - s[0] * size) < star / 2 + 0.5 && std::abs(y - s[1] * size) < star / 2 + 0.5) {
      r = 96, g = 104, b = 132;
    }
  }
  sum.r += r;
  sum.g += g;
  sum.b += b;
  sum.a += 1;
}

}  // namespace

// The emblem as the screen shows it (pixels 1.2 times as high as wide), 88 % of the icon's
// width, centred on the tile, box-filtered from 8 x 8 samples per icon pixel.
std::vector<uint8_t> DrawIcon(const imageio::SpriteImage& sprite,
                              const std::array<uint8_t, pc::kDacBytes>& dac, int size) {
  constexpr double kPixelAspect = 1.2;
  constexpr int kSamples = 8;
  const Tile tile{size / 64.0, size * 0.18};
  const double shown_w = sprite.width;
  const double shown_h = sprite.height * kPixelAspect;
  const double scale = 0.88 * size / (shown_w > shown_h ? shown_w : shown_h);
  const double left = (size - shown_w * scale) / 2;
  const double top = (size - shown_h * scale) / 2;
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double fx = x + (sx + 0.5) / kSamples;
          const double fy = y + (sy + 0.5) / kSamples;
          const double px = (fx - left) / scale;
          const double py = (fy - top) / scale / kPixelAspect;
          const bool in_sprite = px >= 0 && py >= 0 && px < sprite.width && py < sprite.height;
          const uint8_t c = in_sprite
                                ? sprite.pixels[static_cast<size_t>(
                                      static_cast<int>(py) * sprite.width + static_cast<int>(px))]
                                : 0;
          if (c != 0) {
            sum.r += dac[3 * c] * 255.0 / 63;
            sum.g += dac[3 * c + 1] * 255.0 / 63;
            sum.b += dac[3 * c + 2] * 255.0 / 63;
            sum.a += 1;
          } else if (InsideTile(tile, size, fx, fy)) {
            SkyAt(size, fx, fy, sum);
          }
        }
      }
      uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
      if (sum.a > 0) {
        p[0] = static_cast<uint8_t>(sum.r / sum.a + 0.5);
        p[1] = static_cast<uint8_t>(sum.g / sum.a + 0.5);
        p[2] = static_cast<uint8_t>(sum.b / sum.a + 0.5);
        p[3] = static_cast<uint8_t>(255.0 * sum.a / (kSamples * kSamples) + 0.5);
      }
    }
  }
  return out;
}

}  // namespace assets
