// SPDX-License-Identifier: GPL-2.0-or-later
// The window and how its picture is drawn: on a GPU by a renderer, on a CPU by the sharp scaler
// into the window's surface; both scale nearest to a whole multiple, then linear to fit.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/picture_output.h"
#include "host/sdl/present_pacing.h"
#include "host/sdl/screenshot_files.h"
#include "host/sdl/window_geometry.h"
#include "host/sdl/window_settings.h"

namespace host::sdl {

using host::sdl::Point;
using host::sdl::Screenshot;
using host::sdl::WindowSettings;

class Presenter {
 public:
  Presenter() = default;
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;
  ~Presenter() { Close(); }

  // Opens the window as the settings say (absent fields: the defaults); false with SDL's reason
  // in error.
  bool Open(const WindowSettings& settings, std::string& error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // Shows 64,000 colour indices through the 768 six-bit DAC components. With vsync it only
  // takes the frame, for PresentDue.
  void Present(const uint8_t* screen, const uint8_t* dac);
  // With vsync: presents the frame taken at the last retrace, if the display's next refresh is
  // its own (see present_pacing.h). Called in the wait for the retrace at next_retrace_ns, on
  // the monotonic clock, so that a present that waits for a refresh waits in that sleep.
  void PresentDue(int64_t next_retrace_ns);
  // Whether presents wait for the display's refresh (asked for, and the renderer can).
  bool Vsync() const { return vsync_; }
  // Frames shown in all the windows it opened, and why the last draws and presents as it does.
  int64_t PresentedCount() const { return presented_; }
  // When the first frame was presented, on the monotonic clock (0: none yet).
  int64_t FirstPresentNs() const { return first_present_ns_; }
  const std::string& OutputReason() const { return output_reason_; }
  const std::string& VsyncReason() const { return vsync_reason_; }
  // The window's size, place, drawable and the picture's rectangle in it, for --verbose.
  std::string Describe() const;
  // Shows a text screen picture (1 lit, 0 not; see text_screen_picture.h) in the text mode's
  // light grey on black, at 4:3 like the graphics.
  void PresentText(const uint8_t* lit, Size size);
  // Shows the last picture again (after an expose or a resize while nothing presents).
  void PresentAgain();
  void ToggleFullscreen();
  SDL_Window* Window() const { return window_; }

  // Minimised or hidden: nothing is drawn until the window shows again.
  bool Hidden() const;
  // Follows the window's size and position while it is an ordinary window, for EndState.
  void NoteWindowEvent(const SDL_WindowEvent& event);
  // The window's full-screen state, and its size and position out of full screen; as it was
  // when it closed, once it has.
  WindowSettings EndState() const;
  // The same as the window opened.
  const WindowSettings& StartState() const { return start_; }

  // The last graphics picture as the window shows it, and as the 320 x 200 original; false
  // while the window shows none (closed, or the text screen).
  bool TakeScreenshot(Screenshot& shot);

 private:
  bool OpenOutput(bool want_vsync, std::string& error);
  void NoteRefreshRate();
  Rect Shown(Size output) const;
  void NoteWindowedState();
  bool PutBackInPlace();
  void NotePresented();
  void FitWithFrame();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<PictureOutput> output_;
  std::string output_reason_;
  bool vsync_ = false;
  std::string vsync_reason_;
  host::sdl::PresentPacing pacing_;
  int64_t presented_ = 0;
  int64_t first_present_ns_ = 0;
  // The last picture, for drawing again without the machine.
  std::vector<uint8_t> picture_ = std::vector<uint8_t>(kPictureWidth * kPictureHeight);
  Size picture_size_{kPictureWidth, kPictureHeight};
  std::array<uint8_t, pc::kDacBytes> dac_{};
  bool showing_text_ = false;
  Scale scale_ = Scale::Sharp;
  Aspect aspect_ = Aspect::FourThree;
  WindowSettings start_;
  WindowSettings end_;
  // The place the window was opened or put back at out of full screen, until the window manager
  // has placed it.
  std::optional<Point> asked_place_;
  // Where the window was made, in a window or for later out of full screen.
  std::optional<Point> placed_;
  // The fit of a window just opened to the usable area less the frame, once the frame is known.
  struct FitLater {
    bool pending = false;
    SDL_Rect usable{};
    Size minimum;
    bool centre = false;
  };
  FitLater fit_;
};

}  // namespace host::sdl
