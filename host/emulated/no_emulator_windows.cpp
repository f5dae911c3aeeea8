// SPDX-License-Identifier: GPL-2.0-or-later
// The advice for Windows without a DOS PC emulator: an installer rarely puts its folder on PATH,
// so the setting names the program itself, quoted because a backslash outside quotes escapes.
#include "host/emulated/game_runner.h"

namespace emu {

std::string_view NoEmulatorAdvice() {
  return "no DOS PC emulator found: install one (such as dosbox.exe) and put its folder on PATH, "
         "or set game_runner to its program in quotes, as \"C:\\DOSBox\\dosbox.exe\" (in "
         "%APPDATA%\\runvq\\window.cfg, or --game-runner CMD)";
}

}  // namespace emu
