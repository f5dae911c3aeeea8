// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing into the window surface: the black bars, the scaled picture in place, one update.
#include "host/sdl/surface_output.h"

#include <cstddef>

namespace host::sdl {
namespace {

// The surface's word layout, when the scaler can write it directly.
bool DirectOrder(const SDL_PixelFormat& format, scale::ChannelOrder& order) {
  // The masks are compared as values of a whole pixel word, so byte order in memory plays no part.
  // A 24-bit format can have the same masks, hence the size test first. The alpha mask is not
  // looked at, and order is set only when the result is true.
  if (format.BytesPerPixel != 4) return false;
  if (format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u && format.Bmask == 0x000000FFu) {
    order = scale::ChannelOrder::kXrgb;
    return true;
  }
  if (format.Rmask == 0x000000FFu && format.Gmask == 0x0000FF00u && format.Bmask == 0x00FF0000u) {
    order = scale::ChannelOrder::kXbgr;
    return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<SurfaceOutput> SurfaceOutput::Create(SDL_Window* window, std::string& error) {
  // Straight to the window system's shared memory, not through a renderer of SDL's own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL makes the surface in this call, so the hint has to be set before it.
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<SurfaceOutput>(new SurfaceOutput(window));
}

// Only the staging surface is owned here; the window's surface belongs to SDL.
SurfaceOutput::~SurfaceOutput() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

bool SurfaceOutput::OutputSize(Size& size) {
  // Fetched anew on each use, since a resize invalidates the earlier surface.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  size = {surface->w, surface->h};
  return true;
}

void SurfaceOutput::Scale(const Picture& picture, Rect shown, scale::ChannelOrder order,
                          void* pixels, int pitch) {
  scaler_.SetSize(picture.size.w, picture.size.h, shown.w, shown.h);
  // Both callers pass 4-byte pixels: x = 240 starts 960 bytes into row y.
  auto* at = static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(shown.y) * pitch +
             static_cast<std::ptrdiff_t>(shown.x) * 4;
  scaler_.Scale(picture.indices, picture.dac, order, at, pitch);
}

void SurfaceOutput::Draw(const Picture& picture, Rect shown) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  // With no picture area the whole window goes black, and the scaler never gets an empty size.
  if (shown.w <= 0 || shown.h <= 0) {
    SDL_FillRect(surface, nullptr, black);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // Only the bars are cleared: the picture covers the rest.
  const SDL_Rect bars[4] = {
      {0, 0, surface->w, shown.y},
      {0, shown.y + shown.h, surface->w, surface->h - shown.y - shown.h},
      {0, shown.y, shown.x, shown.h},
      {shown.x + shown.w, shown.y, surface->w - shown.x - shown.w, shown.h},
  };
  // A 1440 x 1080 picture centred in 1920 x 1080 leaves bars 240 wide at x = 0 and x = 1680; the
  // top and bottom ones have no height and are skipped.
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
  scale::ChannelOrder order;
  if (DirectOrder(*surface->format, order)) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    Scale(picture, shown, order, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    if (staging_ == nullptr || staging_->w != shown.w || staging_->h != shown.h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, shown.w, shown.h, 32, SDL_PIXELFORMAT_ARGB8888);
      // The member is null after a failure, so nothing is freed twice and the next Draw tries
      // again.
      if (staging_ == nullptr) return;
      // SDL blends surfaces with alpha by default; without this the blit would weigh colours by
      // the top byte.
      SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
    }
    Scale(picture, {0, 0, shown.w, shown.h}, scale::ChannelOrder::kXrgb, staging_->pixels,
          staging_->pitch);
    SDL_Rect to{shown.x, shown.y, shown.w, shown.h};
    SDL_BlitSurface(staging_, nullptr, surface, &to);
  }
  SDL_UpdateWindowSurface(window_);
}

}  // namespace host::sdl
