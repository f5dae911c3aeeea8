// The window, the choice between the GPU's renderer and the CPU's surface, and the layout.
#include "host/sdl/presenter.h"

#include <cstring>

#include "host/sdl/renderer_output.h"
#include "host/sdl/surface_output.h"

namespace sdlhost {

namespace {

// An OpenGL renderer on a CPU rasteriser (no GPU, as in a virtual machine or under Xvfb) costs
// several cores for what the CPU's own scaler does in a fraction of one.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (SDL_strcmp(info.name, "software") == 0) return true;
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (SDL_strstr(name, cpu) != nullptr) return true;
  }
  return false;
}

}  // namespace

bool Presenter::Open(std::string& error) {
  if (window_ != nullptr) return true;
  Size desktop{1 << 20, 1 << 20};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) desktop = {usable.w, usable.h};
  Size size = DefaultWindowSize(desktop);
  window_ = SDL_CreateWindow("runvq", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kAspectUnit.w, kAspectUnit.h);
  if (!OpenOutput(error)) {
    Close();
    return false;
  }
  SDL_StartTextInput();
  // Black until the first retrace, rather than whatever the window system leaves there.
  output_->Draw({picture_.data(), picture_size_, dac_.data()}, {});
  return true;
}

// SDL_RENDER_DRIVER names a renderer and gets it, whatever it is. Otherwise a renderer that draws
// on a GPU keeps the work there; without one, the CPU scales into the window's surface.
bool Presenter::OpenOutput(std::string& error) {
  // No vsync: the emulated 70.086 Hz clock sets the pace, not the monitor.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
  const bool forced = chosen != nullptr && *chosen != '\0';
  SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer != nullptr && !forced && RasterisesOnCpu(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (renderer != nullptr) {
    SDL_RendererInfo info;
    output_name_ = "renderer ";
    output_name_ += SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "?";
    output_ = RendererOutput::Create(renderer, error);
  } else {
    output_name_ = "surface";
    output_ = SurfaceOutput::Create(window_, error);
  }
  return output_ != nullptr;
}

void Presenter::Close() {
  output_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  output_name_.clear();
}

void Presenter::Present(const uint8_t* screen, const uint8_t* dac) {
  picture_size_ = {kPictureWidth, kPictureHeight};
  picture_.assign(screen, screen + kPictureWidth * kPictureHeight);
  std::memcpy(dac_.data(), dac, dac_.size());
  PresentAgain();
}

void Presenter::PresentText(const uint8_t* lit, Size size) {
  if (size.w <= 0 || size.h <= 0) return;
  picture_size_ = size;
  picture_.resize(static_cast<size_t>(size.w) * static_cast<size_t>(size.h));
  for (size_t i = 0; i < picture_.size(); ++i) picture_[i] = lit[i] != 0 ? 1 : 0;
  // Index 0 black, 1 the text mode's light grey (42 of 63 shows as AAh).
  dac_.fill(0);
  dac_[3] = dac_[4] = dac_[5] = 42;
  PresentAgain();
}

void Presenter::PresentAgain() {
  if (output_ == nullptr) return;
  Size size;
  if (!output_->OutputSize(size)) return;
  output_->Draw({picture_.data(), picture_size_, dac_.data()}, LetterboxRect(size));
}

void Presenter::ToggleFullscreen() {
  if (window_ == nullptr) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace sdlhost
