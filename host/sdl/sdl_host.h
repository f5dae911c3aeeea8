// SPDX-License-Identifier: GPL-2.0-or-later
// The machine in a real window: the emulated VGA + BIOS, shown and fed by SDL, paced by the
// monotonic clock. Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "emu/emulated_machine.h"
#include "host/sdl/window_config.h"
#include "host/sdl/window_settings.h"
#include "runtime/error_finish.h"

namespace host::sdl {

using host::sdl::ParsedConfig;
using host::sdl::WindowSettings;

// A closed window, SIGINT or SIGTERM stops a retrace wait with pc::MachineStop QuitRequested; a
// window that cannot be opened at the switch to mode 13h stops it with NoDisplay.

// How the window opens, where it is remembered and where screenshots fall back to.
struct WindowSetup {
  ParsedConfig saved;        // window.cfg as read, its text kept for the save
  WindowSettings overrides;  // the command line, for this run only
  std::string config_path;   // empty: the window is not remembered
  std::string data_folder;   // the files' folder
  bool verbose = false;      // the host's decisions, and the pace at the end, on standard error
};

class SdlHost {
 public:
  // The host with SDL's video started, or SDL's reason when there is no display.
  static std::variant<std::unique_ptr<SdlHost>, std::string> Open(WindowSetup setup = {});
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  emu::EmulatedMachine& Machine();
  // Shows the error stop in the window (opened again if need be) and waits for its key.
  runtime::KeyWaiter StopKeyWaiter();
  // Closes the window and SDL (also done by the destructor and before an exec), and remembers
  // the window in window.cfg if it was shown.
  void Close();

  // "SDL x.y.z" of the library in use.
  static std::string SdlVersion();

 private:
  struct Impl;
  explicit SdlHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host::sdl
