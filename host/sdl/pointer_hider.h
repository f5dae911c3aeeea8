// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer over the picture: the program takes no mouse input, so the pointer is hidden in full
// screen, and in a window once it has rested there for a while; any movement shows it again.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace host::sdl {

class PointerHider {
 public:
  static constexpr uint64_t kRestMs = 2000;

  // The window has opened (or shown again): the pointer shows until it has rested.
  void Start(uint64_t now_ms);
  void HandleEvent(const SDL_Event& event, uint64_t now_ms);
  // Shows or hides the pointer as the window's state and the time since the last movement say.
  void Tick(SDL_Window* window, uint64_t now_ms);

 private:
  uint64_t last_motion_ms_ = 0;
  int shown_ = -1;  // as last set: 1 shown, 0 hidden, -1 not yet set
};

}  // namespace host::sdl
