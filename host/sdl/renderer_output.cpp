// SPDX-License-Identifier: GPL-2.0-or-later
// The renderer's two steps: the picture into a texture of its size, that drawn with nearest
// neighbour into a target at the whole multiple, and the target drawn with a linear filter.
#include "host/sdl/renderer_output.h"

#include <array>
#include <cstddef>

#include "pc/dac_colour.h"

namespace host::sdl {

std::unique_ptr<RendererOutput> RendererOutput::Create(SDL_Renderer* renderer, std::string& error) {
  std::unique_ptr<RendererOutput> output(new RendererOutput(renderer));
  if (!output->EnsureSource({kPictureWidth, kPictureHeight})) {
    error = SDL_GetError();
    return nullptr;
  }
  return output;
}

bool RendererOutput::EnsureSource(Size size) {
  if (source_ != nullptr && size == source_size_) return true;
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              size.w, size.h);
  source_size_ = source_ != nullptr ? size : Size{};
  if (source_ != nullptr) SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  return source_ != nullptr;
}

RendererOutput::~RendererOutput() {
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  SDL_DestroyRenderer(renderer_);
}

bool RendererOutput::OutputSize(Size& size) {
  return SDL_GetRendererOutputSize(renderer_, &size.w, &size.h) == 0;
}

void RendererOutput::EnsureTarget(Size size) {
  if (target_ != nullptr && size == target_size_) return;
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.w,
                              size.h);
  // Without a target (too large for the renderer) the picture goes straight to the window.
  if (target_ != nullptr) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  target_size_ = size;
}

void RendererOutput::Draw(const Picture& picture, Rect shown) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (shown.w <= 0 || shown.h <= 0) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return;
  }
  if (!EnsureSource(picture.size)) return;
  const uint8_t* dac = picture.dac;
  std::array<uint32_t, 256> argb;
  for (size_t i = 0; i < argb.size(); ++i) {
    argb[i] = 0xFF000000u | static_cast<uint32_t>(pc::DacLevelTo8Bit(dac[3 * i])) << 16 |
              static_cast<uint32_t>(pc::DacLevelTo8Bit(dac[3 * i + 1])) << 8 |
              pc::DacLevelTo8Bit(dac[3 * i + 2]);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < picture.size.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const uint8_t* in = picture.indices + static_cast<std::ptrdiff_t>(y) * picture.size.w;
    for (int x = 0; x < picture.size.w; ++x) row[x] = argb[in[x]];
  }
  SDL_UnlockTexture(source_);

  EnsureTarget(ScaleTargetSize({shown.w, shown.h}, picture.size));
  SDL_Texture* last = source_;
  if (target_ != nullptr && SDL_SetRenderTarget(renderer_, target_) == 0) {
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    last = target_;
  }
  SDL_RenderClear(renderer_);
  SDL_Rect rect{shown.x, shown.y, shown.w, shown.h};
  SDL_RenderCopy(renderer_, last, nullptr, &rect);
  SDL_RenderPresent(renderer_);
}

}  // namespace host::sdl
