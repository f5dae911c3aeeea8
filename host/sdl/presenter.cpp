// Window, renderer and the two textures that keep the pixels even at any window size.
#include "host/sdl/presenter.h"

#include "gfx/machine.h"
#include "imageio/png_file.h"

namespace sdlhost {

namespace {

// An OpenGL renderer on a CPU rasteriser (no GPU, as in a virtual machine or under Xvfb) costs
// several cores for what SDL's own software renderer does on one, and drops frames doing it.
bool RasterisesOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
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
  // No vsync: the emulated 70.086 Hz clock sets the pace, not the monitor.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
  if (renderer_ != nullptr && (chosen == nullptr || *chosen == '\0') &&
      RasterisesOnCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (renderer_ == nullptr) {
    // Straight to the window system's shared memory, not through another GL context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kPictureWidth, kPictureHeight);
  }
  if (source_ == nullptr) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  SDL_StartTextInput();
  // Black until the first retrace, rather than whatever the window system leaves there.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void Presenter::Close() {
  if (text_ != nullptr) SDL_DestroyTexture(text_);
  text_ = nullptr;
  showing_text_ = false;
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  target_ = source_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  target_size_ = {};
}

void Presenter::EnsureTarget(Size size) {
  if (target_ != nullptr && size == target_size_) return;
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.w,
                              size.h);
  // Without a target (too large for the renderer) the picture goes straight to the window.
  if (target_ != nullptr) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  target_size_ = size;
}

void Presenter::Present(const uint8_t* screen, const uint8_t* dac) {
  if (source_ == nullptr) return;
  std::array<uint32_t, 256> argb;
  for (size_t i = 0; i < argb.size(); ++i) {
    argb[i] = 0xFF000000u | static_cast<uint32_t>(imageio::ExpandDac(dac[3 * i])) << 16 |
              static_cast<uint32_t>(imageio::ExpandDac(dac[3 * i + 1])) << 8 |
              imageio::ExpandDac(dac[3 * i + 2]);
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kPictureHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const uint8_t* in = screen + y * kPictureWidth;
    for (int x = 0; x < kPictureWidth; ++x) row[x] = argb[in[x]];
  }
  SDL_UnlockTexture(source_);
  showing_text_ = false;
  PresentAgain();
}

void Presenter::PresentText(const uint8_t* lit, Size size) {
  if (renderer_ == nullptr) return;
  if (text_ == nullptr || !(text_size_ == size)) {
    if (text_ != nullptr) SDL_DestroyTexture(text_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              size.w, size.h);
    if (text_ == nullptr) return;
    SDL_SetTextureScaleMode(text_, SDL_ScaleModeNearest);
    text_size_ = size;
  }
  constexpr uint32_t kLightGrey = 0xFFAAAAAAu, kBlack = 0xFF000000u;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(text_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < size.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const uint8_t* in = lit + y * size.w;
    for (int x = 0; x < size.w; ++x) row[x] = in[x] != 0 ? kLightGrey : kBlack;
  }
  SDL_UnlockTexture(text_);
  showing_text_ = true;
  PresentAgain();
}

void Presenter::PresentAgain() {
  if (renderer_ == nullptr) return;
  Size output;
  if (SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0) return;
  Rect box = LetterboxRect(output);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (box.w <= 0) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Texture* picture = showing_text_ ? text_ : source_;
  const Size picture_size = showing_text_ ? text_size_ : Size{kPictureWidth, kPictureHeight};
  EnsureTarget(ScaleTargetSize({box.w, box.h}, picture_size));
  SDL_Rect shown{box.x, box.y, box.w, box.h};
  SDL_Texture* last = picture;
  if (target_ != nullptr && SDL_SetRenderTarget(renderer_, target_) == 0) {
    SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    last = target_;
  }
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, last, nullptr, &shown);
  SDL_RenderPresent(renderer_);
}

void Presenter::ToggleFullscreen() {
  if (window_ == nullptr) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace sdlhost
