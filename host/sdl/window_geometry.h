// SPDX-License-Identifier: GPL-2.0-or-later
// Sizes of the window and of the two scaling steps; kept free of SDL so tests can check them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "pc/machine.h"

namespace host::sdl {

struct Size {
  int w = 0;
  int h = 0;
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  constexpr bool operator==(const Rect&) const = default;
};

// sharp: nearest neighbour to the whole multiple at or above, then linear down to fill the
// letterbox. integer: every source pixel an equal block of whole output pixels, no linear step.
enum class Scale : uint8_t { Sharp, Integer };
// 4:3 as the monitors of the time showed it (pixels 1.2 times as high as wide), or square pixels.
enum class Aspect : uint8_t { FourThree, Square };

// The picture is 320 x 200 shown at 4:3: each pixel 1 wide and 1.2 high.
inline constexpr int kPictureWidth = pc::kScreenWidth;
inline constexpr int kPictureHeight = pc::kScreenHeight;
inline constexpr Size kAspectUnit{320, 240};
inline constexpr Size kPreferredWindow{960, 720};

// The largest rectangle of shape's proportions (in lowest terms, so the products stay small)
// centred in the output, its other side rounded to the nearest pixel; the rest stays black.
constexpr Rect CentredRect(Size output, Size shape) {
  if (output.w <= 0 || output.h <= 0) return {};
  Rect r;
  if (output.w * shape.h > output.h * shape.w) {
    r.h = output.h;
    r.w = (2 * output.h * shape.w + shape.h) / (2 * shape.h);
  } else {
    r.w = output.w;
    r.h = (2 * output.w * shape.h + shape.w) / (2 * shape.w);
  }
  r.x = (output.w - r.w) / 2;
  r.y = (output.h - r.h) / 2;
  return r;
}

// The largest 4:3 rectangle centred in the output.
constexpr Rect LetterboxRect(Size output) {
  return CentredRect(output, {4, 3});
}

// The nearest-neighbour step goes to whole multiples of the picture on each axis, at or above the
// shown size, so every source pixel becomes an equal block; the linear step then only shrinks.
// The picture is the 320 x 200 screen, or the text screen's 640 x 200.
constexpr Size ScaleTargetSize(Size shown, Size picture = {kPictureWidth, kPictureHeight}) {
  if (shown.w <= 0 || shown.h <= 0 || picture.w <= 0 || picture.h <= 0) return {};
  int kx = (shown.w + picture.w - 1) / picture.w;
  int ky = (shown.h + picture.h - 1) / picture.h;
  return {kx * picture.w, ky * picture.h};
}

// The largest centred rectangle of the aspect's shape (4:3, or 320:200 for square pixels).
constexpr Rect FitRect(Size output, Aspect aspect) {
  return aspect == Aspect::FourThree ? LetterboxRect(output) : CentredRect(output, {8, 5});
}

// The integer mode's block for k columns: k rows for square pixels; for 4:3 the whole number
// nearest 1.2 k, so the blocks stay equal (crisp, no uneven rows) and the shape is within half a
// block row of 4:3, exact from 5 x 6 (1600 x 1200) on.
constexpr Size IntegerBlock(int k, Aspect aspect) {
  return {k, aspect == Aspect::Square ? k : (12 * k + 5) / 10};
}

// The largest block picture that fits the output; 0 x 0 when not even 1 x 1 blocks fit.
constexpr Size IntegerPictureSize(Size output, Aspect aspect) {
  for (int k = output.w / kPictureWidth; k >= 1; --k) {
    Size block = IntegerBlock(k, aspect);
    if (block.h * kPictureHeight <= output.h) {
      return {block.w * kPictureWidth, block.h * kPictureHeight};
    }
  }
  return {};
}

// Where the picture goes in the output and the size of its nearest-neighbour step; when the two
// sizes are equal there is no linear step.
struct Placement {
  Rect shown;
  Size nearest;
  constexpr bool operator==(const Placement&) const = default;
};

constexpr Placement PlacePicture(Size output, Scale scale, Aspect aspect) {
  if (scale == Scale::Integer) {
    Size picture = IntegerPictureSize(output, aspect);
    // A window smaller than the picture itself falls back to the sharp scaling.
    if (picture.w > 0) {
      return {{(output.w - picture.w) / 2, (output.h - picture.h) / 2, picture.w, picture.h},
              picture};
    }
  }
  Rect box = FitRect(output, aspect);
  if (box.w <= 0) return {};
  return {box, ScaleTargetSize({box.w, box.h})};
}

// The window of k of the mode's units: k x (320 x 240) for sharp 4:3, k x (320 x 200) for square
// pixels, and for integer scaling the picture of k columns' blocks.
constexpr Size UnitWindow(int k, Scale scale, Aspect aspect) {
  if (scale == Scale::Integer) {
    const Size block = IntegerBlock(k, aspect);
    return {block.w * kPictureWidth, block.h * kPictureHeight};
  }
  return {k * kPictureWidth, aspect == Aspect::FourThree ? k * kAspectUnit.h : k * kPictureHeight};
}

constexpr bool Fits(Size size, Size room) {
  return size.w <= room.w && size.h <= room.h;
}

// The window a run opens when neither window.cfg nor --size gives one: the largest whole number
// of the mode's units that fits in three quarters of the display's usable area (1920 x 1440 on
// 3840 x 2160, 960 x 720 on 1280 x 1024), at least two units (640 x 480) and at most the usable
// area, down to one unit on a display smaller than two.
constexpr Size DefaultWindowSize(Size usable, Scale scale, Aspect aspect) {
  const Size room{usable.w / 4 * 3, usable.h / 4 * 3};
  int k = 1;
  while (k < 1024 && Fits(UnitWindow(k + 1, scale, aspect), room)) ++k;
  if (k < 2) k = 2;
  while (k > 1 && !Fits(UnitWindow(k, scale, aspect), usable)) --k;
  return UnitWindow(k, scale, aspect);
}

// The smallest window: one picture of the mode's shape.
constexpr Size MinimumWindowSize(Scale scale, Aspect aspect) {
  if (scale == Scale::Sharp && aspect == Aspect::FourThree) return kAspectUnit;
  return {kPictureWidth, kPictureHeight};
}

// A size remembered or asked for, cut to the usable area of the display the window opens on, so
// that its title bar and edges stay in reach; never below the mode's smallest window.
constexpr Size FitWindowSize(Size wanted, Size usable, Size minimum) {
  auto fit = [](int want, int room, int least) {
    if (want > room) want = room;
    return want < least ? least : want;
  };
  return {fit(wanted.w, usable.w, minimum.w), fit(wanted.h, usable.h, minimum.h)};
}

constexpr bool Contains(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Where a window of size must go, nearest to the place wanted, so that the first display holding
// its centre is the chosen one: the window system opens a window on the display of its centre,
// and displays that overlap (X screens of their own, each from 0,0) would otherwise take it to an
// earlier one. nullopt when every point of the chosen display lies in an earlier one too.
constexpr std::optional<Rect> PlaceOnDisplay(std::span<const Rect> displays, size_t chosen,
                                             Rect wanted) {
  if (chosen >= displays.size()) return std::nullopt;
  const Rect& own = displays[chosen];
  if (own.w <= 0 || own.h <= 0) return std::nullopt;
  const auto earlier = displays.first(chosen);
  auto free = [&](int x, int y) {
    if (!Contains(own, x, y)) return false;
    for (const Rect& other : earlier) {
      if (Contains(other, x, y)) return false;
    }
    return true;
  };
  auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
  // The nearest free point has each coordinate the centre's own (kept on the display) or just
  // past an edge of an earlier display.
  const int cx = clamp(wanted.x + wanted.w / 2, own.x, own.x + own.w - 1);
  const int cy = clamp(wanted.y + wanted.h / 2, own.y, own.y + own.h - 1);
  std::optional<Rect> best;
  int64_t best_distance = 0;
  auto consider = [&](int x, int y) {
    if (!free(x, y)) return;
    const int64_t dx = int64_t{x} - (wanted.x + wanted.w / 2);
    const int64_t dy = int64_t{y} - (wanted.y + wanted.h / 2);
    const int64_t distance = dx * dx + dy * dy;
    if (best && distance >= best_distance) return;
    best = Rect{x - wanted.w / 2, y - wanted.h / 2, wanted.w, wanted.h};
    best_distance = distance;
  };
  auto each_x = [&](auto&& with_x) {
    with_x(cx);
    for (const Rect& other : earlier) {
      with_x(other.x - 1);
      with_x(other.x + other.w);
    }
  };
  auto each_y = [&](int x) {
    consider(x, cy);
    for (const Rect& other : earlier) {
      consider(x, other.y - 1);
      consider(x, other.y + other.h);
    }
  };
  each_x(each_y);
  return best;
}

}  // namespace host::sdl
