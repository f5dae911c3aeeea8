// SPDX-License-Identifier: GPL-2.0-or-later
// The CPU's way: the sharp scaler writes the picture straight into the window's surface, which
// the window system shows (on X11 through shared memory), with no renderer in between.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/sdl/picture_output.h"
#include "scale/sharp_scaler.h"

namespace host::sdl {

class SurfaceOutput final : public PictureOutput {
 public:
  // Null with SDL's reason in error when the window has no surface.
  static std::unique_ptr<SurfaceOutput> Create(SDL_Window* window, std::string& error);
  ~SurfaceOutput() override;

  bool OutputSize(Size& size) override;
  void Draw(const Picture& picture, Rect shown) override;

 private:
  explicit SurfaceOutput(SDL_Window* window) : window_(window) {}
  // Scales into pixels at pitch in the given channel order.
  void Scale(const Picture& picture, Rect shown, scale::ChannelOrder order, void* pixels,
             int pitch);

  SDL_Window* window_ = nullptr;
  scale::SharpScaler scaler_;
  // For a window surface that is not 32-bit XRGB or XBGR: scaled here, then converted by SDL.
  SDL_Surface* staging_ = nullptr;
};

}  // namespace host::sdl
