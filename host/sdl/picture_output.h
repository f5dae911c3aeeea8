// Where the window's picture is drawn: the GPU through an SDL renderer, or the CPU into the
// window's own surface. The presenter picks one and does the layout; an output only draws.
#pragma once

#include <cstdint>

#include "host/sdl/window_geometry.h"

namespace sdlhost {

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // The drawable size in pixels (HiDPI aware); false while there is none.
  virtual bool OutputSize(Size& size) = 0;
  // 320 x 200 indices through the 768 six-bit DAC components, in `shown`, black elsewhere.
  // An empty `shown` draws all black.
  virtual void Draw(const uint8_t* screen, const uint8_t* dac, Rect shown) = 0;
};

}  // namespace sdlhost
