// SPDX-License-Identifier: GPL-2.0-or-later
// The two sprites of logo.gfx, drawn procedurally: shapes as polygons, measured by their signed
// distance at each pixel, shaded from the palette's ramps with a bevel lit from the top left.
#include "assets/logo_design.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "assets/palette_design.h"

namespace assets {
namespace {

struct Point {
  double x, y;
};

using Polygon = std::vector<Point>;

// Signed distance to a polygon's outline: negative inside.
double PolygonDistance(const Polygon& poly, Point q) {
  double best = 1e9;
  bool inside = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point a = poly[j];
    const Point b = poly[i];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double wx = q.x - a.x, wy = q.y - a.y;
    const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
    best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
    if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * ex / ey) inside = !inside;
  }
  return inside ? -best : best;
}

// A rounded rectangle centred at c with half sizes h and corner radius r.
double RoundedBoxDistance(Point q, Point c, Point h, double r) {
  const double dx = std::abs(q.x - c.x) - h.x + r;
  const double dy = std::abs(q.y - c.y) - h.y + r;
  const double outside = std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  return outside + std::min(std::max(dx, dy), 0.0) - r;
}

using Field = std::function<double(Point)>;

Field Union(std::vector<Field> parts) {
  return [parts](Point q) {
    double d = 1e9;
    for (const Field& f : parts) d = std::min(d, f(q));
    return d;
  };
}

Field Shape(Polygon poly) {
  return [poly](Point q) { return PolygonDistance(poly, q); };
}

// How a pixel inside a shape is coloured: its depth below the edge, the direction of the
// edge's outward normal, and where it lies.
struct Surface {
  int ramp;                           // first entry of a 16-colour ramp
  std::function<double(Point)> face;  // 0..1 brightness of the flat face
  double bevel = 1.6;                 // width of the lit edge, in pixels
};

int Shade(const Surface& s, double brightness) {
  const int level = static_cast<int>(std::lround(1.0 + std::clamp(brightness, 0.0, 1.0) * 14.0));
  return s.ramp + std::clamp(level, 1, 15);
}

struct Layer {
  Field field;
  Surface surface;
};

// Renders layers (later ones on top) into a sprite: a pixel belongs to a layer when most of it
// is inside; a one-pixel ring of the ramp's darkest colour outlines the whole, so that the edges
// stay clean over any background.
imageio::SpriteImage Render(int width, int height, const std::vector<Layer>& layers, double shear) {
  imageio::SpriteImage image{width, height,
                             std::vector<uint8_t>(static_cast<size_t>(width * height), 0)};
  std::vector<double> nearest(static_cast<size_t>(width * height), 1e9);
  std::vector<int> outline_ramp(static_cast<size_t>(width * height), kChromeRamp);
  const double lx = -0.6, ly = -0.8;  // light from the top left
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y * width + x);
      // The slant: rows higher up are pushed to the right.
      const Point q{x + 0.5 - shear * (height - (y + 0.5)), y + 0.5};
      for (const Layer& layer : layers) {
        const double d = layer.field(q);
        if (d < nearest[at]) {
          nearest[at] = d;
          outline_ramp[at] = layer.surface.ramp;
        }
        if (d > -0.5) continue;  // less than half of the pixel inside
        const double e = 0.35;
        const double gx = layer.field({q.x + e, q.y}) - layer.field({q.x - e, q.y});
        const double gy = layer.field({q.x, q.y + e}) - layer.field({q.x, q.y - e});
        const double len = std::hypot(gx, gy);
        double b = layer.surface.face(q);
        const double depth = -d;
        if (depth < layer.surface.bevel && len > 1e-6) {
          // The edge faces outward along the gradient: lit where that points toward the light.
          const double facing = (gx * lx + gy * ly) / len;
          const double mix = 1.0 - depth / layer.surface.bevel;
          b = b * (1.0 - mix) + (0.5 + 0.5 * facing) * mix;
        }
        image.pixels[at] = static_cast<uint8_t>(Shade(layer.surface, b));
      }
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y * width + x);
      if (image.pixels[at] == 0 && nearest[at] < 0.9) {
        image.pixels[at] = static_cast<uint8_t>(outline_ramp[at]);
      }
    }
  }
  return image;
}

// Chrome: bright sky at the top, a dark horizon just below the middle, light ground below.
double ChromeFace(double t) {
  if (t < 0.5) return 1.0 - 0.4 * (t / 0.5);
  return 0.12 + 0.6 * ((t - 0.5) / 0.5);
}

imageio::SpriteImage TitleLogo() {
  constexpr int kWidth = 110;
  constexpr int kHeight = 28;
  constexpr double kShear = 0.22;
  constexpr double kTop = 1.5, kBottom = 25.5;
  const double span = kBottom - kTop;
  // Letters 24 rows high, slanted; the shear moves the top rows about 5 pixels right, so the
  // shapes start a little to the left of where they end up.
  const double v0 = 24.0;
  Polygon v = {{v0, kTop},      {v0 + 9, kTop},       {v0 + 14.5, kTop + 15.5}, {v0 + 20, kTop},
               {v0 + 29, kTop}, {v0 + 18.5, kBottom}, {v0 + 10.5, kBottom}};
  const double qx = 68.0, qy = (kTop + kBottom) / 2;
  Field q_ring = [=](Point p) {
    const double outer = RoundedBoxDistance(p, {qx, qy}, {14.5, span / 2}, 9.0);
    const double inner = RoundedBoxDistance(p, {qx, qy}, {6.5, span / 2 - 7.0}, 3.5);
    return std::max(outer, -inner);
  };
  Polygon q_tail = {
      {qx + 2, qy + 4}, {qx + 9, qy + 4}, {qx + 17, kBottom + 1.5}, {qx + 9, kBottom + 1.5}};
  Field letters = Union({Shape(v), q_ring, Shape(q_tail)});

  // Speed streaks either side: bars that shorten away from the middle row, their outer ends
  // cut at a slant.
  auto streak = [](double x_near, double x_far, double y_top, double thickness) {
    const double cut = x_far < x_near ? 2.5 : -2.5;
    return Polygon{{x_near, y_top},
                   {x_far + cut, y_top},
                   {x_far, y_top + thickness},
                   {x_near, y_top + thickness}};
  };
  Field streaks =
      Union({Shape(streak(20.0, 3.0, 6.0, 3.0)), Shape(streak(18.0, 6.0, 12.0, 3.0)),
             Shape(streak(16.0, 9.0, 18.0, 3.0)), Shape(streak(86.0, 103.0, 6.0, 3.0)),
             Shape(streak(88.0, 100.0, 12.0, 3.0)), Shape(streak(90.0, 97.0, 18.0, 3.0))});

  Surface chrome{kChromeRamp, [=](Point p) { return ChromeFace((p.y - kTop) / span); }};
  Surface gold{kGoldRamp,
               [=](Point p) {
                 // Bright next to the letters, dimming toward the tips.
                 const double reach = std::abs(p.x - 55.0) / 55.0;
                 return 1.05 - 0.9 * reach * reach;
               },
               1.0};
  return Render(kWidth, kHeight, {{streaks, gold}, {letters, chrome}}, kShear);
}

imageio::SpriteImage CornerEmblem() {
  constexpr int kWidth = 44;
  constexpr int kHeight = 15;
  const Point c{22.0, 7.5};
  // A faceted gem between two small wings.
  Polygon gem = {{c.x, 0.5}, {c.x + 7.5, c.y}, {c.x, 14.5}, {c.x - 7.5, c.y}};
  auto wing = [&](double dir) {
    return Polygon{{c.x + dir * 8.0, c.y - 3.5},
                   {c.x + dir * 21.0, c.y - 5.5},
                   {c.x + dir * 15.0, c.y + 0.5},
                   {c.x + dir * 8.0, c.y + 3.0}};
  };
  Field wings = Union({Shape(wing(-1.0)), Shape(wing(1.0))});
  // Each facet of the gem has its own light: top left brightest, bottom right darkest.
  Surface glow{kGlowRamp,
               [=](Point p) {
                 const bool left = p.x < c.x;
                 const bool top = p.y < c.y;
                 return top ? (left ? 0.95 : 0.7) : (left ? 0.5 : 0.3);
               },
               1.0};
  Surface chrome{kChromeRamp, [=](Point p) { return 0.85 - 0.5 * (p.y / kHeight); }, 1.2};
  return Render(kWidth, kHeight, {{wings, chrome}, {Shape(gem), glow}}, 0.0);
}

}  // namespace

std::vector<imageio::SpriteImage> DesignLogoSprites() {
  return {TitleLogo(), CornerEmblem()};
}

}  // namespace assets
