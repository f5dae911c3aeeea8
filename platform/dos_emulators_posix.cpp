// SPDX-License-Identifier: GPL-2.0-or-later
// The advice for a system without a DOS PC emulator, where one comes from the package manager,
// and the emulators' consoles, which are the terminal's.
#include "platform/dos_emulators.h"

namespace platform {

std::string_view NoEmulatorAdvice() {
  return "no DOS PC emulator found: install one (on Debian: apt install dosbox) or set "
         "game_runner (in window.cfg, or --game-runner CMD)";
}

std::vector<std::string> ConsoleSwitches(std::string_view /*name*/) {
  return {};  // its messages go to the terminal it was started from, if any
}

}  // namespace platform
