// The window and its two-step scaling: nearest neighbour to a whole multiple, then linear to fit.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "host/sdl/window_geometry.h"

namespace sdlhost {

class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Close(); }

  // Opens the window at its default size; false with SDL's reason in error.
  bool Open(std::string& error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // Shows 64,000 colour indices through the 768 six-bit DAC components.
  void Present(const uint8_t* screen, const uint8_t* dac);
  // Shows a text screen picture (1 lit, 0 not; see text_screen_picture.h) in the text mode's
  // light grey on black, at 4:3 like the graphics.
  void PresentText(const uint8_t* lit, Size size);
  // Shows the last picture again (after an expose or a resize while nothing presents).
  void PresentAgain();
  void ToggleFullscreen();
  SDL_Window* Window() const { return window_; }

 private:
  void EnsureTarget(Size size);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // 320 x 200, nearest
  SDL_Texture* target_ = nullptr;  // whole multiple of 320 x 200, linear
  Size target_size_{};
  SDL_Texture* text_ = nullptr;  // the text screen, nearest
  Size text_size_{};
  bool showing_text_ = false;
};

}  // namespace sdlhost
