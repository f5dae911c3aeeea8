// The machine in a real window: the emulated VGA + BIOS, shown and fed by SDL, paced by the
// monotonic clock. Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>

#include "host/emulated/emulated_machine.h"

namespace sdlhost {

// The window was closed, or SIGINT or SIGTERM came: the program ends as its normal end does.
// Thrown from a retrace wait.
struct QuitRequested {};

// The window could not be opened at the switch to mode 13h.
struct WindowFailed {
  std::string reason;
};

class SdlHost {
 public:
  SdlHost();
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // False when there is no display; Error() gives SDL's reason.
  bool Ready() const;
  const std::string& Error() const;

  emu::EmulatedMachine& Machine();
  // Closes the window and SDL (also done by the destructor and before an exec).
  void Close();

  // "SDL x.y.z" of the library in use.
  static std::string SdlVersion();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdlhost
