// The least a window costs: one fixed 320 x 200 picture presented at every retrace of the
// emulated clock through the same two-step scaling as runvq, with nothing else to do.
#include <SDL.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/emulated/retrace_timing.h"
#include "host/sdl/presenter.h"

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_floor: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  sdlhost::Presenter presenter;
  std::string error;
  if (!presenter.Open(error)) {
    std::fprintf(stderr, "sdl_floor: cannot open a window: %s\n", error.c_str());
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
    presenter.Present(screen.data(), dac.data());
    ++presented;
  }
  std::fprintf(stderr, "sdl_floor: %lld frames presented\n", static_cast<long long>(presented));
  presenter.Close();
  SDL_Quit();
  return 0;
}
