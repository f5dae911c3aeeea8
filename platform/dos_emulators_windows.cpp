// SPDX-License-Identifier: GPL-2.0-or-later
// The advice for Windows without a DOS PC emulator: one installed where its installer puts it is
// found, one elsewhere is named by the setting, quoted because a backslash outside quotes escapes;
// and the emulators' status windows, which the game does not need.
#include "platform/dos_emulators.h"

namespace platform {

std::string_view NoEmulatorAdvice() {
  return "no DOS PC emulator found on PATH, in Program Files, in your Programs folder or by App "
         "Paths: install one (such as DOSBox) there, or set game_runner to its program in quotes, "
         "as \"C:\\DOSBox\\dosbox.exe\" (in %APPDATA%\\runvq\\window.cfg, or --game-runner CMD)";
}

// dosbox and dosbox-staging open a status window of their own unless told not to; dosbox-x opens
// none unless asked for one.
std::vector<std::string> ConsoleSwitches(std::string_view name) {
  if (name == "dosbox" || name == "dosbox-staging") return {"-noconsole"};
  return {};
}

}  // namespace platform
