// SPDX-License-Identifier: GPL-2.0-or-later
// Hiding the pointer over the picture after a rest, and always in full screen.
#include "host/sdl/pointer_hider.h"

namespace host::sdl {

void PointerHider::Start(uint64_t now_ms) {
  last_motion_ms_ = now_ms;
  shown_ = -1;
}

void PointerHider::HandleEvent(const SDL_Event& event, uint64_t now_ms) {
  if (event.type == SDL_MOUSEMOTION ||
      (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_ENTER)) {
    last_motion_ms_ = now_ms;
  }
}

void PointerHider::Tick(SDL_Window* window, uint64_t now_ms) {
  if (window == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  const int shown = !full && now_ms - last_motion_ms_ < kRestMs ? 1 : 0;
  if (shown == shown_) return;
  SDL_ShowCursor(shown != 0 ? SDL_ENABLE : SDL_DISABLE);
  shown_ = shown;
}

}  // namespace host::sdl
