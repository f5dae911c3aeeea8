// SPDX-License-Identifier: GPL-2.0-or-later
// The window, the choice between the GPU's renderer and the CPU's surface, and the layout.
#include "host/sdl/presenter.h"

#include <cstring>
#include <optional>
#include <vector>

#include "emu/retrace_timing.h"
#include "platform/graphics_devices.h"
#include "runtime/safe_text.h"

#include "host/sdl/renderer_output.h"
#include "host/sdl/surface_output.h"

namespace host::sdl {

namespace {

// An OpenGL renderer on a CPU rasteriser (no GPU, as in a virtual machine or under Xvfb) costs
// several cores for what the CPU's own scaler does in a fraction of one. what names the renderer
// (and OpenGL's own renderer) for --verbose.
bool RasterisesOnCpu(SDL_Renderer* renderer, std::string& what) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  what = info.name;
  if (SDL_strcmp(info.name, "software") == 0) return true;
  if (SDL_strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  what += std::string(" on ") + name;
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (SDL_strstr(name, cpu) != nullptr) return true;
  }
  return false;
}

// The renderers this SDL has, as SDL_RENDER_DRIVER names them.
std::string RendererNames() {
  std::string names;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    names += (names.empty() ? "" : ", ") + std::string(info.name);
  }
  return names.empty() ? "none" : names;
}

// Whether a good part of the window's top edge (where its title bar is) lies on the display.
bool OnDisplay(int display, Point where, Size size) {
  constexpr int kGrip = 64;
  SDL_Rect b;
  if (SDL_GetDisplayBounds(display, &b) != 0) return false;
  const int left = where.x > b.x ? where.x : b.x;
  const int right = where.x + size.w < b.x + b.w ? where.x + size.w : b.x + b.w;
  return right - left >= kGrip && where.y >= b.y && where.y < b.y + b.h - kGrip;
}

// The display the window opens on: the one asked for while it is there; else the one that holds
// the remembered place; else the first.
int OpeningDisplay(const WindowSettings& settings, Size size) {
  const int displays = SDL_GetNumVideoDisplays();
  if (settings.display && *settings.display < displays) return *settings.display;
  for (int i = 0; settings.position && i < displays; ++i) {
    if (OnDisplay(i, *settings.position, size)) return i;
  }
  return 0;
}

// The place of a window of size that the window system opens on the display: wanted itself, or
// the nearest place whose centre no earlier display holds (see PlaceOnDisplay); nullopt when
// wanted is already on it, or no place is.
std::optional<Point> PlaceOnOwnDisplay(int display, Point wanted, Size size) {
  std::vector<Rect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays() && i <= display; ++i) {
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(i, &b) != 0) return std::nullopt;
    displays.push_back({b.x, b.y, b.w, b.h});
  }
  const std::optional<Rect> placed = host::sdl::PlaceOnDisplay(
      displays, static_cast<size_t>(display), {wanted.x, wanted.y, size.w, size.h});
  if (!placed || (placed->x == wanted.x && placed->y == wanted.y)) return std::nullopt;
  return Point{placed->x, placed->y};
}

}  // namespace

bool Presenter::Open(const WindowSettings& settings, std::string& error) {
  if (window_ != nullptr) return true;
  scale_ = settings.scale.value_or(Scale::Sharp);
  aspect_ = settings.aspect.value_or(Aspect::FourThree);
  const Size minimum = MinimumWindowSize(scale_, aspect_);
  const int display = OpeningDisplay(settings, settings.size.value_or(minimum));
  SDL_Rect usable_area{0, 0, 1 << 20, 1 << 20};
  SDL_GetDisplayUsableBounds(display, &usable_area);
  const Size usable{usable_area.w, usable_area.h};
  Size size = FitWindowSize(settings.size.value_or(DefaultWindowSize(usable, scale_, aspect_)),
                            usable, minimum);
  // A remembered place off the display (gone, or another than the one asked for) would put the
  // window out of reach: it is centred there instead.
  const bool place_ok = settings.position && OnDisplay(display, *settings.position, size);
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  int x = place_ok ? settings.position->x : centred;
  int y = place_ok ? settings.position->y : centred;
  // The window system opens the window on the display that holds its centre.
  SDL_Rect bounds{};
  placed_.reset();
  bool moved_to_own = false;
  if (SDL_GetDisplayBounds(display, &bounds) == 0) {
    placed_ = place_ok
                  ? *settings.position
                  : Point{bounds.x + (bounds.w - size.w) / 2, bounds.y + (bounds.h - size.h) / 2};
    if (const std::optional<Point> own = PlaceOnOwnDisplay(display, *placed_, size)) {
      placed_ = own;
      moved_to_own = true;
      x = own->x;
      y = own->y;
    }
  }
  const bool full = settings.fullscreen.value_or(false);
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Made in full screen, a window takes the display's bounds as its place before it is made, and
  // so the first display holding their centre: on a display that overlaps an earlier one it is
  // made in its place there, then put in full screen.
  if (full && !moved_to_own) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("runvq", x, y, size.w, size.h, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, minimum.w, minimum.h);
  if (full && moved_to_own) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  fit_ = {};
  if (!full) fit_ = FitLater{true, usable_area, minimum, !place_ok};
  start_ = {};
  start_.fullscreen = full;
  start_.size = size;
  if (place_ok) start_.position = settings.position;
  end_ = start_;
  asked_place_.reset();
  if (!full) {
    Point where;
    SDL_GetWindowPosition(window_, &where.x, &where.y);
    if (!start_.position) start_.position = end_.position = where;
    asked_place_ = where;
  }
  if (!OpenOutput(settings.vsync.value_or(false), error)) {
    Close();
    return false;
  }
  SDL_StartTextInput();
  // Black until the first retrace, rather than whatever the window system leaves there.
  output_->Draw({picture_.data(), picture_size_, dac_.data()}, {});
  return true;
}

// SDL_RENDER_DRIVER names a renderer and gets it, whatever it is. Otherwise a renderer that draws
// on a GPU keeps the work there; without one, the CPU scales into the window's surface. Where the
// system has no GPU at all no renderer is tried: making one would load OpenGL and a CPU
// rasteriser (tens of megabytes, a tenth of a second) only to throw them away, and they would
// stay mapped.
bool Presenter::OpenOutput(bool want_vsync, std::string& error) {
  // Vsync only on request: the emulated 70.086 Hz clock sets the pace, not the monitor, and
  // the pacing keeps it so when presents wait for the monitor.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, want_vsync ? "1" : "0");
  const char* chosen = SDL_getenv("SDL_RENDER_DRIVER");
  const bool forced = chosen != nullptr && *chosen != '\0';
  std::string devices;
  const bool may_have_gpu = forced || platform::MayHaveGpu(devices);
  const uint32_t flags = SDL_RENDERER_TARGETTEXTURE | (want_vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* renderer = may_have_gpu ? SDL_CreateRenderer(window_, -1, flags) : nullptr;
  std::string what;
  if (!may_have_gpu) {
    output_reason_ = "the CPU's scaler: " + devices + ", so no renderer is tried";
  } else if (renderer == nullptr) {
    output_reason_ = std::string("no renderer (") + SDL_GetError() + "): the CPU's scaler draws";
  } else if (forced) {
    RasterisesOnCpu(renderer, what);
    const std::string asked = runtime::SafeText(chosen);
    // SDL takes its own first choice when the name is none of its renderers: say so, and which
    // names there are, rather than that the variable was obeyed.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && SDL_strcasecmp(info.name, chosen) == 0) {
      output_reason_ = "renderer " + what + ", as SDL_RENDER_DRIVER=" + asked + " asks";
    } else {
      output_reason_ = "renderer " + what + ", SDL's own choice: SDL_RENDER_DRIVER=" + asked +
                       " names none of its renderers (" + RendererNames() + ")";
    }
  } else if (RasterisesOnCpu(renderer, what)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    output_reason_ = "the CPU's scaler: renderer " + what + " (tried: " + devices +
                     ") would rasterise on the CPU, at several times the cost";
  } else {
    output_reason_ = "renderer " + what + ", on the GPU (" + devices + ")";
  }
  vsync_ = false;
  if (renderer != nullptr) {
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    vsync_ = want_vsync && known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    output_ = RendererOutput::Create(renderer, error);
  } else {
    output_ = SurfaceOutput::Create(window_, error);
  }
  if (!want_vsync) {
    vsync_reason_ = "off: each frame presented at its retrace";
  } else if (vsync_) {
    vsync_reason_ = "on: presents wait for the display's refresh, paced to keep 70.086 Hz";
  } else {
    vsync_reason_ = renderer != nullptr
                        ? "asked for, but the renderer cannot wait for the refresh: off"
                        : "asked for, but the CPU's scaler cannot wait for the refresh (set "
                          "SDL_RENDER_DRIVER to use a renderer): off";
  }
  pacing_ = {};
  NoteRefreshRate();
  return output_ != nullptr;
}

// The pacing's refresh period: the display's mode, as the system reports it (0 if it does not).
void Presenter::NoteRefreshRate() {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
    pacing_.SetRefreshRate(mode.refresh_rate);
  }
}

std::string Presenter::Describe() const {
  if (window_ == nullptr) return "no window";
  Size size;
  Point where;
  SDL_GetWindowSize(window_, &size.w, &size.h);
  SDL_GetWindowPosition(window_, &where.x, &where.y);
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  std::string text = host::sdl::SizeName(size) + " at " + host::sdl::PointName(where) +
                     (full ? ", full screen" : ", in a window");
  Size drawable;
  if (output_ != nullptr && output_->OutputSize(drawable)) {
    const Rect shown = Shown(drawable);
    text += "; drawable " + host::sdl::SizeName(drawable) + ", picture " +
            host::sdl::SizeName({shown.w, shown.h}) + " at " +
            host::sdl::PointName({shown.x, shown.y});
  }
  text += "; scale " + host::sdl::ScaleName(scale_) + ", aspect " + host::sdl::AspectName(aspect_);
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) {
    text += "; display " + std::to_string(display) + " " + host::sdl::SizeName({mode.w, mode.h}) +
            (mode.refresh_rate > 0 ? " at " + std::to_string(mode.refresh_rate) + " Hz"
                                   : " at an unknown refresh rate");
  }
  return text;
}

void Presenter::Close() {
  if (window_ != nullptr) {
    NoteWindowedState();
    end_.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  output_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void Presenter::Present(const uint8_t* screen, const uint8_t* dac) {
  // Minimised or hidden: the program keeps its pace, only the drawing stops.
  if (Hidden()) return;
  showing_text_ = false;
  picture_size_ = {kPictureWidth, kPictureHeight};
  picture_.assign(screen, screen + kPictureWidth * kPictureHeight);
  std::memcpy(dac_.data(), dac, dac_.size());
  if (vsync_) {
    pacing_.FrameFinished(platform::MonotonicNs());
    return;
  }
  PresentAgain();
  NotePresented();
}

void Presenter::PresentDue(int64_t next_retrace_ns) {
  if (!vsync_ || output_ == nullptr || Hidden()) return;
  const int64_t started = platform::MonotonicNs();
  if (!pacing_.ShouldPresent(started, next_retrace_ns)) return;
  PresentAgain();
  pacing_.Presented(started, platform::MonotonicNs());
  NotePresented();
}

void Presenter::NotePresented() {
  if (presented_++ == 0) first_present_ns_ = platform::MonotonicNs();
}

void Presenter::PresentText(const uint8_t* lit, Size size) {
  if (size.w <= 0 || size.h <= 0) return;
  showing_text_ = true;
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
  output_->Draw({picture_.data(), picture_size_, dac_.data()}, Shown(size));
}

// The text screen of a stop is always shown sharp at 4:3, as text mode was.
Rect Presenter::Shown(Size output) const {
  return showing_text_ ? LetterboxRect(output) : PlacePicture(output, scale_, aspect_).shown;
}

bool Presenter::TakeScreenshot(Screenshot& shot) {
  Size size;
  if (output_ == nullptr || showing_text_ || !output_->OutputSize(size)) return false;
  const Rect shown = Shown(size);
  if (shown.w <= 0 || shown.h <= 0) return false;
  shot.picture.width = kPictureWidth;
  shot.picture.height = kPictureHeight;
  shot.picture.pixels = picture_;
  shot.picture.palette = imageio::ExpandDacPalette(dac_.data());
  shot.shown = host::sdl::ScaleLikeTheWindow(picture_.data(), dac_.data(), {shown.w, shown.h});
  return true;
}

bool Presenter::Hidden() const {
  return window_ != nullptr &&
         (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void Presenter::NoteWindowedState() {
  const uint32_t flags = SDL_GetWindowFlags(window_);
  const uint32_t not_ordinary = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN;
  if ((flags & not_ordinary) != 0) return;
  Size size;
  Point where;
  SDL_GetWindowSize(window_, &size.w, &size.h);
  SDL_GetWindowPosition(window_, &where.x, &where.y);
  end_.size = size;
  end_.position = where;
}

// A window manager may put its frame, rather than the window, at the place asked for (X11's
// default gravity), which would move the window down and right by the frame on every run. Its
// first placement tells: the window then sits exactly one frame's width from where it was asked
// to, and is put back once. A window manager that places the window itself never triggers this.
bool Presenter::PutBackInPlace() {
  int top = 0, left = 0;
  if (!asked_place_ || SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0 ||
      (top == 0 && left == 0)) {
    return false;
  }
  const Point asked = *asked_place_;
  asked_place_.reset();
  Point where;
  SDL_GetWindowPosition(window_, &where.x, &where.y);
  if (where.x != asked.x + left || where.y != asked.y + top) return false;
  SDL_SetWindowPosition(window_, asked.x, asked.y);
  return true;
}

void Presenter::NoteWindowEvent(const SDL_WindowEvent& event) {
  if (window_ == nullptr) return;
  FitWithFrame();
  if (event.event == SDL_WINDOWEVENT_MOVED && PutBackInPlace()) return;
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.event == SDL_WINDOWEVENT_MOVED) {
    NoteWindowedState();
  }
  // Another display may refresh at another rate.
  if (event.event == SDL_WINDOWEVENT_MOVED || event.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
    NoteRefreshRate();
  }
}

WindowSettings Presenter::EndState() const {
  if (window_ == nullptr) return end_;
  WindowSettings now = end_;
  now.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return now;
}

void Presenter::ToggleFullscreen() {
  if (window_ == nullptr) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Out of full screen the window goes back to its place, which the window manager may take as
  // its frame's, as at the start.
  asked_place_.reset();
  if (full) {
    asked_place_ = end_.position ? end_.position : placed_;
    // And out of full screen, its size is fitted with the frame as at the start.
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
      fit_ = FitLater{true, usable, MinimumWindowSize(scale_, aspect_), false};
    }
  }
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A size remembered or asked for is fitted to the usable area less the window manager's frame,
// so that no edge of the window is off the display. The frame is known only once the window
// manager has framed the shown window, so this waits for its first events. A centred window is
// centred again, one at a remembered place kept in the area; the run's start takes the fitted
// size and place, so that a fit alone is not remembered.
void Presenter::FitWithFrame() {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (!fit_.pending || SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
      (top == 0 && left == 0 && bottom == 0 && right == 0)) {
    return;
  }
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  fit_.pending = false;
  Size size;
  SDL_GetWindowSize(window_, &size.w, &size.h);
  const SDL_Rect& usable = fit_.usable;
  const Size room{usable.w - left - right, usable.h - top - bottom};
  const Size fitted = FitWindowSize(size, room, fit_.minimum);
  if (fitted == size) return;
  SDL_SetWindowSize(window_, fitted.w, fitted.h);
  // The place asked for, not where the window manager may have shifted it by its frame.
  Point where;
  SDL_GetWindowPosition(window_, &where.x, &where.y);
  if (asked_place_) where = *asked_place_;
  auto keep_in = [](int at, int low, int high) { return at > high ? high : at < low ? low : at; };
  if (fit_.centre) {
    where = {usable.x + left + (room.w - fitted.w) / 2, usable.y + top + (room.h - fitted.h) / 2};
  } else {
    where = {keep_in(where.x, usable.x + left, usable.x + left + room.w - fitted.w),
             keep_in(where.y, usable.y + top, usable.y + top + room.h - fitted.h)};
  }
  SDL_SetWindowPosition(window_, where.x, where.y);
  asked_place_ = where;
  // What the user has not changed takes the fitted value at the start too.
  if (end_.size == start_.size) start_.size = fitted;
  if (end_.position == start_.position) start_.position = where;
  end_.size = fitted;
  end_.position = where;
}

}  // namespace host::sdl
