// SPDX-License-Identifier: GPL-2.0-or-later
// The machine in a real window: the emulated VGA + BIOS, shown and fed by SDL, paced by the
// monotonic clock. Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>

#include "host/emulated/emulated_machine.h"
#include "host/window/window_config.h"
#include "host/window/window_settings.h"

namespace sdlhost {

using window::ParsedConfig;
using window::WindowSettings;

// A closed window, SIGINT or SIGTERM stops a retrace wait with gfx::MachineStop QuitRequested; a
// window that cannot be opened at the switch to mode 13h stops it with NoDisplay.

// How the window opens, where it is remembered and where screenshots fall back to.
struct WindowSetup {
  ParsedConfig saved;        // window.cfg as read, its text kept for the save
  WindowSettings overrides;  // the command line, for this run only
  std::string config_path;   // empty: the window is not remembered
  std::string data_folder;   // the files' folder
};

class SdlHost {
 public:
  SdlHost();
  explicit SdlHost(WindowSetup setup);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False when there is no display; Error() gives SDL's reason.
  bool Ready() const;
  const std::string& Error() const;

  emu::EmulatedMachine& Machine();
  // Closes the window and SDL (also done by the destructor and before an exec), and remembers
  // the window in window.cfg if it was shown.
  void Close();

  // "SDL x.y.z" of the library in use.
  static std::string SdlVersion();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdlhost
