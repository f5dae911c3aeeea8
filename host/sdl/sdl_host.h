// The machine in a real window: the emulated VGA + BIOS, shown and fed by SDL, paced by the
// monotonic clock. Nothing of SDL shows through this header.
#pragma once

#include <memory>
#include <string>

#include "host/emulated/emulated_machine.h"

namespace sdlhost {

// A closed window, SIGINT or SIGTERM stops a retrace wait with gfx::MachineStop QuitRequested; a
// window that cannot be opened at the switch to mode 13h stops it with NoDisplay.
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
