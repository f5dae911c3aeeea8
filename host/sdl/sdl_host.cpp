// SPDX-License-Identifier: GPL-2.0-or-later
// Window events, keys, pacing and the hand-over of the SDL host.
#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "emu/text_screen_picture.h"
#include "host/sdl/bios_keys.h"
#include "host/sdl/fresh_press.h"
#include "host/sdl/game_pad.h"
#include "host/sdl/pointer_hider.h"
#include "host/sdl/presenter.h"
#include "host/sdl/screenshot_files.h"
#include "host/sdl/window_config.h"
#include "platform/clock.h"
#include "platform/process_setup.h"
#include "platform/terminal.h"
#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "runtime/safe_text.h"

namespace host::sdl {
namespace {

// Set while the program loads, before main: where --verbose counts the first frame's time from.
const int64_t kLoadedNs = platform::MonotonicNs();

constexpr int64_t kMsNs = 1'000'000;
// The longest a wait with a window goes without taking its events: longer than a frame, so that
// the wait for a retrace is a single sleep.
constexpr int64_t kEventSliceNs = 16 * kMsNs;

}  // namespace

struct SdlHost::Impl final : emu::MachineEvents, emu::TimeSource {
  explicit Impl(WindowSetup window_setup) : setup(std::move(window_setup)) {
    machine.SetGameRunner(Overlay(setup.saved.settings, setup.overrides).game_runner.value_or(""));
    // Our own handlers decide what SIGINT, SIGTERM and SIGHUP do.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    platform::InstallStopSignals();
    platform::WatchSessionEnd();
    std::string driver;
    sdl_started = StartVideo(error, driver);
    Note("video driver: " + (sdl_started ? driver : "none, " + error));
    // Without the controller subsystem the keyboard still works.
    if (sdl_started) pads.Start();
  }

  // SDL falls back to drivers that show nothing (offscreen, dummy) when there is no display;
  // runvq takes only a driver with a screen, unless SDL_VIDEODRIVER names one on purpose.
  // chose: which driver, and why, for --verbose.
  static bool StartVideo(std::string& reason, std::string& chose) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen != nullptr && *chosen != '\0') {
      chose = std::string(chosen) + ", as SDL_VIDEODRIVER asks";
      if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
      reason = std::string(chosen) + ": " + SDL_GetError();
      return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      std::string name = SDL_GetVideoDriver(i);
      if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
      SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
      SDL_ClearError();
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        chose = name + ", the first with a display" +
                (reason.empty() ? std::string() : " (" + reason + ")");
        return true;
      }
      std::string why = SDL_GetError();
      reason += (reason.empty() ? "" : "; ") + name + ": " + (why.empty() ? "unavailable" : why);
    }
    if (reason.empty()) reason = "SDL has no video driver";
    reason = "no display (" + reason + ")";
    return false;
  }
  ~Impl() override { Close(); }

  void Close() {
    CloseWindow();
    ReportPace();
  }

  void Note(const std::string& text) const {
    if (setup.verbose) std::fprintf(stderr, "runvq: %s\n", text.c_str());
  }

  // Once, at the end (or before the program is replaced): the pace the machine kept, between its
  // first and last retrace on the monotonic clock, and how many frames the window showed.
  void ReportPace() {
    if (!setup.verbose || pace_reported) return;
    pace_reported = true;
    const int64_t retraces = machine.RetraceCount();
    const double seconds = static_cast<double>(last_retrace_ns - first_retrace_ns) / 1e9;
    const double hz = retraces > 1 && seconds > 0 ? static_cast<double>(retraces - 1) / seconds : 0;
    std::fprintf(stderr, "runvq: %lld retraces in %.2f s (%.3f Hz), %lld presented\n",
                 static_cast<long long>(retraces), seconds, hz,
                 static_cast<long long>(presenter.PresentedCount()));
    if (presenter.FirstPresentNs() != 0) {
      std::fprintf(stderr, "runvq: first frame presented %.1f ms after the program loaded\n",
                   static_cast<double>(presenter.FirstPresentNs() - kLoadedNs) / 1e6);
    }
  }

  void CloseWindow() {
    presenter.Close();
    RememberWindow();
    pads.CloseAll();
    if (sdl_started) SDL_Quit();
    sdl_started = false;
  }

  // Once per run, after the window has been shown; a failure costs only the remembering.
  void RememberWindow() {
    if (!window_shown || setup.config_path.empty()) return;
    window_shown = false;
    WindowSettings kept =
        Remember(setup.saved.settings, presenter.StartState(), presenter.EndState());
    std::string why = SaveWindowConfig(setup.config_path, setup.saved, kept);
    if (!why.empty()) std::fprintf(stderr, "runvq: window.cfg not saved: %s\n", why.c_str());
  }

  // TimeSource: the monotonic clock; with a window, its events are taken around each sleep.
  int64_t NowNs() override { return platform::MonotonicNs() - origin_ns; }

  void WaitUntilNs(int64_t t_ns) override {
    const int64_t deadline = origin_ns + t_ns;
    // The wait for a retrace to begin: with vsync, the frame of the last one may be presented
    // now, where waiting for the display's refresh costs the program nothing.
    if (emu::RetraceBitAt(t_ns)) {
      waited_for_retrace = true;
      presenter.PresentDue(deadline);
    }
    for (;;) {
      PumpEvents();
      ThrowIfQuit();
      const int64_t now = platform::MonotonicNs();
      if (now >= deadline) return;
      // The events are taken before and after the sleep, not waited for in SDL (see
      // PollEventWithin): a wait for a retrace is one exact sleep, with no wake-up between, and a
      // longer wait with a window wakes a few times a frame to take the window's events.
      const int64_t until = presenter.IsOpen() ? std::min(deadline, now + kEventSliceNs) : deadline;
      // Cut short: a signal came, and the loop looks at it.
      if (platform::SleepUntilMonotonicNs(until) && until == deadline) {
        PumpEvents();
        ThrowIfQuit();
        return;
      }
    }
  }

  // MachineEvents.
  void OnVideoMode(uint8_t mode) override {
    if (mode == pc::kGraphicsMode) {
      std::string reason;
      if (!presenter.Open(Overlay(setup.saved.settings, setup.overrides), reason)) {
        throw pc::MachineStop{pc::MachineStop::Reason::NoDisplay, reason};
      }
      window_shown = true;
      pointer.Start(SDL_GetTicks64());
      Note("window: " + presenter.Describe());
      Note("drawing: " + presenter.OutputReason());
      Note("vsync: " + presenter.VsyncReason());
    } else {
      presenter.Close();
      RememberWindow();
    }
  }

  void OnRetraceStart(int64_t retrace) override {
    const int64_t now = platform::MonotonicNs();
    if (retrace == 1) first_retrace_ns = now;
    last_retrace_ns = now;
    presenter.Present(machine.Screen().data(), machine.DacState().Components().data());
    // A pass slower than a frame never waits for a retrace: its frames are offered here.
    if (!waited_for_retrace) {
      presenter.PresentDue(origin_ns + emu::RetraceStartNs(emu::PeriodAt(now - origin_ns) + 1));
    }
    waited_for_retrace = false;
    // A pass slower than a frame never sleeps, so the events are taken here as well.
    PumpEvents();
    ThrowIfQuit();
  }

  bool ShownFullScreen() const override { return presenter.EndState().fullscreen.value_or(false); }
  void OnGameRunner(std::string_view why) override {
    Note("game runner: " + runtime::SafeText(why, std::string::npos));
  }

  // The window goes before the game starts; should the start fail, the stop opens one again.
  void BeforeRunInPlace() override {
    CloseWindow();
    ReportPace();
  }

  // The picture the window shows now, the one last presented.
  void SaveScreenshot() {
    Screenshot shot;
    if (!presenter.TakeScreenshot(shot)) return;
    std::string written;
    std::string fallback;
    std::string why = host::sdl::SaveScreenshot(
        host::sdl::ScreenshotFolder(setup.data_folder, true, &fallback), shot, written);
    if (why.empty()) {
      std::fprintf(
          stderr, "runvq: screenshot %s%s\n", runtime::SafeWholePath(written).c_str(),
          fallback.empty() ? "" : (" (" + fallback + ", so in the files' folder)").c_str());
    } else {
      std::fprintf(stderr, "runvq: no screenshot: %s\n", why.c_str());
    }
  }

  // Events.
  void PumpEvents() {
    SDL_Event event;
    while (sdl_started && SDL_PollEvent(&event) == 1) EventStep(event, Phase::Running);
    pads.Tick(SDL_GetTicks64(), push_key);
    pointer.Tick(presenter.Window(), SDL_GetTicks64());
  }

  void ThrowIfQuit() {
    if (quit || platform::StopSignalled())
      throw pc::MachineStop{pc::MachineStop::Reason::QuitRequested, {}};
  }

  // The one event step, for the frames and for the error stop's wait: what the window does with
  // an event in either (a close, its window events, the pointer, controllers coming and going),
  // and the keys and buttons as the phase takes them. At the stop, fresh tells the fresh key
  // press that ends the wait; returns true when the event ends it.
  enum class Phase : uint8_t { Running, AtStop };
  bool EventStep(const SDL_Event& event, Phase phase, host::sdl::FreshPress* fresh = nullptr) {
    pointer.HandleEvent(event, SDL_GetTicks64());
    NoteController(event);
    if (phase == Phase::Running) {
      if (pads.HandleEvent(event, machine.AcceptKey(), machine.BackKey(), push_key)) return false;
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
      return true;
    } else if (event.type == SDL_CONTROLLERDEVICEADDED ||
               event.type == SDL_CONTROLLERDEVICEREMOVED) {
      pads.HandleEvent(event, 0, 0, [](uint16_t) {});
      return false;
    }
    switch (event.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
        // A frame comes at every retrace; the stop's picture stands until shown again.
        if (phase == Phase::AtStop && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
          presenter.PresentAgain();
        }
        presenter.NoteWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        if (phase == Phase::Running) {
          KeyDownWhileRunning(event.key);
        } else {
          return KeyDownAtStop(event.key, *fresh);
        }
        break;
      case SDL_KEYUP:
        return phase == Phase::AtStop && CountsAtStop(event.key.keysym) &&
               fresh->Up(event.key.keysym.scancode);
      case SDL_TEXTINPUT:
        // The stop reads no text: only a key press ends its wait.
        if (phase == Phase::Running) {
          for (uint16_t word : TranslateText(event.text.text, typed)) {
            machine.Keyboard().Push(word);
          }
          typed = {};
        }
        break;
      default:
        break;
    }
    return false;
  }

  void KeyDownWhileRunning(const SDL_KeyboardEvent& key) {
    KeyDown down = TranslateKeyDown(key.keysym);
    typed = {};
    // The screenshot key is the window's, never the program's.
    if (key.keysym.sym == SDLK_F12) {
      if (key.repeat == 0) SaveScreenshot();
    } else if (down.kind == KeyDown::Kind::ToggleFullscreen) {
      presenter.ToggleFullscreen();
    } else if (down.kind == KeyDown::Kind::Bios) {
      machine.Keyboard().Push(down.word);
    } else {
      // The character, if any, follows as text input.
      typed = TypedKeyOf(key.keysym);
    }
  }

  bool KeyDownAtStop(const SDL_KeyboardEvent& key, host::sdl::FreshPress& fresh) {
    if (TranslateKeyDown(key.keysym).kind == KeyDown::Kind::ToggleFullscreen) {
      if (key.repeat == 0) presenter.ToggleFullscreen();
      return false;
    }
    if (!CountsAtStop(key.keysym)) return false;
    const int scancode = key.keysym.scancode;
    const bool was_held = fresh.IsHeld(scancode);
    if (fresh.Down(scancode, key.repeat != 0)) return true;
    if (!was_held && fresh.IsHeld(scancode)) {
      Note(std::string("stop: ") + SDL_GetScancodeName(key.keysym.scancode) +
           " is held; it counts once let go and pressed again");
    }
    return false;
  }

  void NoteController(const SDL_Event& event) const {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
      const char* name = SDL_GameControllerNameForIndex(event.cdevice.which);
      Note(std::string("controller attached: ") + (name != nullptr ? name : "(no name)"));
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
      Note("controller removed");
    }
  }

  // The error stop in the window, in whatever mode it came: the text screen with the message and
  // the prompt. A stop before the graphics (a damaged logo.gfx, say) opens the window for it when
  // the program was started from a desktop; in a terminal the terminal shows it, as it always did.
  bool ShowStop(std::string_view text) {
    if (!presenter.IsOpen() && platform::OnTerminal()) return false;
    std::string why;
    if (!sdl_started) {
      std::string driver;
      sdl_started = StartVideo(why, driver);
      if (sdl_started) pads.Start();
    }
    if (!sdl_started || !presenter.Open(Overlay(setup.saved.settings, setup.overrides), why))
      return false;
    machine.Text().Write(text);
    const std::vector<uint8_t> picture = emu::DrawTextScreen(machine.Text());
    presenter.PresentText(picture.data(), {emu::kTextPictureWidth, emu::kTextPictureHeight});
    pointer.Start(SDL_GetTicks64());
    WaitAnyKey();
    return true;
  }

  // The next event within timeout_ms, polled every few milliseconds rather than waited for in
  // SDL: while SDL waits, every event it takes sends the window a wake-up over a second
  // connection to the X server, and when that event ends the program (the window closed, a key
  // at the stop) the window can be destroyed before the server gets to the wake-up. Xlib then
  // reports a BadWindow on standard error at SDL's shut-down and ends the process with status 1.
  // So no wait in a window waits in SDL: the retrace wait takes the events around its sleep, and
  // the waits for a key poll here, which a person's key press does not notice.
  bool PollEventWithin(SDL_Event& event, int timeout_ms) {
    constexpr uint64_t kPollEveryMs = 5;
    const uint64_t until_ms = SDL_GetTicks64() + static_cast<uint64_t>(std::max(timeout_ms, 0));
    for (;;) {
      if (SDL_PollEvent(&event) == 1) return true;
      const uint64_t now_ms = SDL_GetTicks64();
      if (now_ms >= until_ms || platform::StopSignalled()) return false;
      SDL_Delay(static_cast<Uint32>(std::min(kPollEveryMs, until_ms - now_ms)));
    }
  }

  // The error stop's "Hit any key": pending keys are dropped, then one fresh key press (see
  // FreshPress: a key held since before the stop, and its repeats, do not count), a close of the
  // window or a stop signal ends the wait. The window keeps showing the last picture.
  void WaitAnyKey() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    machine.Keyboard().Clear();
    host::sdl::FreshPress fresh;
    int key_count = 0;
    const Uint8* down = SDL_GetKeyboardState(&key_count);
    for (int key = 0; key < key_count; ++key) {
      if (down[key] != 0) fresh.HeldAtStart(key);
    }
    while (!platform::StopSignalled() && !quit) {
      SDL_Event event;
      const bool got = PollEventWithin(event, 100);
      const bool ends = got && EventStep(event, Phase::AtStop, &fresh);
      pointer.Tick(presenter.Window(), SDL_GetTicks64());
      if (ends) return;
    }
  }

  // A modifier or the screenshot key alone does not end the stop's wait.
  static bool CountsAtStop(const SDL_Keysym& key) {
    return !IsModifierKey(key.sym) && key.sym != SDLK_F12;
  }

  WindowSetup setup;
  int64_t origin_ns = platform::MonotonicNs();
  emu::EmulatedMachine machine{*this, this};
  Presenter presenter;
  bool sdl_started = false;
  GamePads pads;
  PointerHider pointer;
  GamePads::PushKey push_key = [this](uint16_t word) { machine.Keyboard().Push(word); };
  bool window_shown = false;
  bool waited_for_retrace = false;
  int64_t first_retrace_ns = 0;
  int64_t last_retrace_ns = 0;
  bool pace_reported = false;
  bool quit = false;
  TypedKey typed;
  std::string error;
};

std::variant<std::unique_ptr<SdlHost>, std::string> SdlHost::Open(WindowSetup setup) {
  auto impl = std::make_unique<Impl>(std::move(setup));
  if (!impl->sdl_started) return impl->error;
  return std::unique_ptr<SdlHost>(new SdlHost(std::move(impl)));
}
SdlHost::SdlHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlHost::~SdlHost() = default;

emu::EmulatedMachine& SdlHost::Machine() {
  return impl_->machine;
}
runtime::KeyWaiter SdlHost::StopKeyWaiter() {
  return [impl = impl_.get()](std::string_view text) { return impl->ShowStop(text); };
}

void SdlHost::Close() {
  impl_->Close();
}

std::string SdlHost::SdlVersion() {
  SDL_version v;
  SDL_GetVersion(&v);
  return "SDL " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.patch);
}

}  // namespace host::sdl
