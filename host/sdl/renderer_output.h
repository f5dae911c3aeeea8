// SPDX-License-Identifier: GPL-2.0-or-later
// The GPU's way: two textures, nearest to the whole multiple, then the GPU's linear filter.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/sdl/picture_output.h"

namespace host::sdl {

class RendererOutput final : public PictureOutput {
 public:
  // Takes the renderer; null with SDL's reason in error when its textures cannot be made.
  static std::unique_ptr<RendererOutput> Create(SDL_Renderer* renderer, std::string& error);
  ~RendererOutput() override;

  bool OutputSize(Size& size) override;
  void Draw(const Picture& picture, Rect shown) override;

 private:
  explicit RendererOutput(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool EnsureSource(Size size);
  void EnsureTarget(Size size);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // the picture's size, nearest
  Size source_size_{};
  SDL_Texture* target_ = nullptr;  // whole multiple of the picture, linear
  Size target_size_{};
};

}  // namespace host::sdl
