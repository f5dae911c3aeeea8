// Sizes of the window and of the two scaling steps; kept free of SDL so tests can check them.
#pragma once

#include "gfx/machine.h"

namespace sdlhost {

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

// The picture is 320 x 200 shown at 4:3: each pixel 1 wide and 1.2 high.
inline constexpr int kPictureWidth = gfx::kScreenWidth;
inline constexpr int kPictureHeight = gfx::kScreenHeight;
inline constexpr Size kAspectUnit{320, 240};
inline constexpr Size kPreferredWindow{960, 720};

// 960 x 720 when the desktop has room, else the largest multiple of 320 x 240 that fits (at
// least 320 x 240, so that a tiny desktop still gets a usable window).
constexpr Size DefaultWindowSize(Size desktop) {
  if (desktop.w >= kPreferredWindow.w && desktop.h >= kPreferredWindow.h) return kPreferredWindow;
  int k = desktop.w / kAspectUnit.w < desktop.h / kAspectUnit.h ? desktop.w / kAspectUnit.w
                                                                : desktop.h / kAspectUnit.h;
  if (k < 1) k = 1;
  return {k * kAspectUnit.w, k * kAspectUnit.h};
}

// The largest 4:3 rectangle centred in the output; the rest stays black.
constexpr Rect LetterboxRect(Size output) {
  if (output.w <= 0 || output.h <= 0) return {};
  Rect r;
  if (output.w * 3 > output.h * 4) {
    r.h = output.h;
    r.w = (output.h * 8 + 3) / 6;  // h * 4 / 3, rounded
  } else {
    r.w = output.w;
    r.h = (output.w * 6 + 4) / 8;  // w * 3 / 4, rounded
  }
  r.x = (output.w - r.w) / 2;
  r.y = (output.h - r.h) / 2;
  return r;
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

}  // namespace sdlhost
