// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window's picture is drawn: the GPU through an SDL renderer, or the CPU into the
// window's own surface. The presenter picks one and does the layout; an output only draws.
#pragma once

#include <cstdint>

#include "host/sdl/window_geometry.h"

namespace host::sdl {

// The window layer's geometry, used throughout the presenter and its outputs.
using host::sdl::Aspect;
using host::sdl::kPictureHeight;
using host::sdl::kPictureWidth;
using host::sdl::Rect;
using host::sdl::Scale;
using host::sdl::Size;

// Indices into a six-bit DAC: the 320 x 200 screen, or the text screen's picture.
struct Picture {
  const uint8_t* indices = nullptr;  // row-major, size.w x size.h
  Size size{};
  const uint8_t* dac = nullptr;  // 768 components
};

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // The drawable size in pixels (HiDPI aware); false while there is none.
  virtual bool OutputSize(Size& size) = 0;
  // The picture scaled into `shown`, black elsewhere. An empty `shown` draws all black.
  virtual void Draw(const Picture& picture, Rect shown) = 0;
};

}  // namespace host::sdl
