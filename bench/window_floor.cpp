// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of a window's cost: a bare SDL program that shows a ready frame. The frame is made
// once at the window's size (again only when the size changes); at every retrace of the emulated
// clock it is copied into the window's surface and the surface is presented, which is the least
// any program showing a new picture each retrace does. Nothing is scaled, no palette applied.
//
//   window_floor [SECONDS [WxH]]   (default 10 s, 960x720)
//
// It says on standard error when its first frame was presented, counted as runvq --verbose
// counts it, from the time the program was loaded.
#include <SDL.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emu/retrace_timing.h"
#include "platform/clock.h"

namespace {

const int64_t kLoadedNs = platform::MonotonicNs();

// Diagonal colour bands: a frame with every row different, so no copy can be skipped.
std::vector<uint8_t> ReadyFrame(const SDL_Surface& surface) {
  std::vector<uint8_t> frame(static_cast<size_t>(surface.pitch) * surface.h);
  for (int y = 0; y < surface.h; ++y) {
    for (int x = 0; x < surface.pitch; ++x) {
      frame[static_cast<size_t>(y) * surface.pitch + x] = static_cast<uint8_t>(x + y);
    }
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  int w = 960, h = 720;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "usage: window_floor [SECONDS [WxH]]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "window_floor: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("runvq", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::fprintf(stderr, "window_floor: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }

  std::vector<uint8_t> frame;
  int frame_w = 0, frame_h = 0;
  // Paced as runvq's retrace wait: a present that runs late waits for the next retrace start
  // rather than catching up.
  const int64_t origin = platform::MonotonicNs();
  const auto end_ns = static_cast<int64_t>(seconds * 1e9);
  int64_t presented = 0;
  bool quit = false;
  while (!quit) {
    const int64_t next = emu::RetraceStartNs(emu::PeriodAt(platform::MonotonicNs() - origin) + 1);
    if (next > end_ns) break;
    const int64_t deadline = origin + next;
    const timespec ts{static_cast<time_t>(deadline / 1'000'000'000),
                      static_cast<long>(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      if (event.type == SDL_QUIT) quit = true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) continue;
    if (surface->w != frame_w || surface->h != frame_h) {
      frame = ReadyFrame(*surface);
      frame_w = surface->w;
      frame_h = surface->h;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    std::memcpy(surface->pixels, frame.data(), frame.size());
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    if (presented++ == 0) {
      std::fprintf(stderr, "window_floor: first frame presented %.1f ms after the program loaded\n",
                   static_cast<double>(platform::MonotonicNs() - kLoadedNs) / 1e6);
    }
  }
  const double ran_s = static_cast<double>(platform::MonotonicNs() - origin) / 1e9;
  std::fprintf(stderr, "window_floor: %lld frames presented in %.2f s\n",
               static_cast<long long>(presented), ran_s);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
