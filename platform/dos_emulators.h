// SPDX-License-Identifier: GPL-2.0-or-later
// What this system adds to the hand-over to a DOS PC emulator: how its users get one, and the
// switches that keep an emulator's own console window from opening beside the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What to tell a user who has no emulator: how one is installed on this system, and where the
// setting is.
std::string_view NoEmulatorAdvice();

// The switches of the emulator named name (one of the known emulators) that keep a console
// window of its own from opening beside the game on this system; none where it opens none.
std::vector<std::string> ConsoleSwitches(std::string_view name);

}  // namespace platform
