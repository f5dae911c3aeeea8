// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of a window's CPU cost on a machine without a GPU, as a bare SDL program does it: one
// fixed 320 x 200 picture presented at every retrace of the emulated clock through SDL's software
// renderer, drawing straight into the window system with the two steps (nearest neighbour into a
// texture at the whole multiple, then SDL's linear stretch to the letterbox).
#include <SDL.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/emulated/retrace_timing.h"
#include "host/window/window_geometry.h"

namespace {

using window::kPictureHeight;
using window::kPictureWidth;

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* source = nullptr;
  SDL_Texture* target = nullptr;
  window::Size target_size{};

  bool Open() {
    window::Size size = window::kPreferredWindow;
    window = SDL_CreateWindow("runvq", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                              size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return false;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kPictureWidth, kPictureHeight);
    return source != nullptr;
  }

  void Close() {
    if (target != nullptr) SDL_DestroyTexture(target);
    if (source != nullptr) SDL_DestroyTexture(source);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }

  void Present(const uint8_t* screen, const uint8_t* dac) {
    std::array<uint32_t, 256> argb;
    auto expand = [](uint8_t v) { return static_cast<uint32_t>((v & 0x3F) * 255 + 31) / 63; };
    for (size_t i = 0; i < argb.size(); ++i) {
      argb[i] = 0xFF000000u | expand(dac[3 * i]) << 16 | expand(dac[3 * i + 1]) << 8 |
                expand(dac[3 * i + 2]);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < kPictureHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < kPictureWidth; ++x) row[x] = argb[screen[y * kPictureWidth + x]];
    }
    SDL_UnlockTexture(source);

    window::Size output;
    if (SDL_GetRendererOutputSize(renderer, &output.w, &output.h) != 0) return;
    window::Rect box = window::LetterboxRect(output);
    if (box.w <= 0) return;
    window::Size size = window::ScaleTargetSize({box.w, box.h});
    if (target == nullptr || !(size == target_size)) {
      if (target != nullptr) SDL_DestroyTexture(target);
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
      target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 size.w, size.h);
      target_size = size;
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderCopy(renderer, source, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect shown{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(renderer, target, nullptr, &shown);
    SDL_RenderPresent(renderer);
  }
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_floor: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  Window window;
  if (!window.Open()) {
    std::fprintf(stderr, "sdl_floor: cannot open a window: %s\n", SDL_GetError());
    window.Close();
    SDL_Quit();
    return 1;
  }
  // Diagonal colour bands over a grey ramp: every pixel and every palette entry in use.
  std::array<uint8_t, 64000> screen;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      screen[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>(x + y);
  }
  std::array<uint8_t, gfx::kDacBytes> dac;
  for (size_t i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i % 64);
    dac[3 * i + 1] = static_cast<uint8_t>((i / 4) % 64);
    dac[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
  }

  // Paced as runvq's retrace wait: a present that runs late waits for the next retrace start
  // rather than catching up.
  const int64_t origin = emu::MonotonicNs();
  const auto end_ns = static_cast<int64_t>(seconds * 1e9);
  int64_t presented = 0;
  bool quit = false;
  while (!quit) {
    int64_t next = emu::RetraceStartNs(emu::PeriodAt(emu::MonotonicNs() - origin) + 1);
    if (next > end_ns) break;
    int64_t deadline = origin + next;
    timespec ts{static_cast<time_t>(deadline / 1'000'000'000),
                static_cast<long>(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      if (event.type == SDL_QUIT) quit = true;
    }
    window.Present(screen.data(), dac.data());
    ++presented;
  }
  const double ran_s = static_cast<double>(emu::MonotonicNs() - origin) / 1e9;
  std::fprintf(stderr, "sdl_floor: %lld frames presented in %.2f s\n",
               static_cast<long long>(presented), ran_s);
  window.Close();
  SDL_Quit();
  return 0;
}
