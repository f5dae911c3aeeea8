// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal the user may be sitting at, and the program's name in its messages: the error
// stop's prompt waits for a key only where someone can press one.
#pragma once

#include <string_view>

namespace platform {

// Standard input and output are both a terminal (a console).
bool OnTerminal();
// Drops what was typed before, then waits for one fresh key at the terminal.
void WaitKeyOnTerminal();
// The name the program was started by, without folder or extension ("runvq-record").
std::string_view ProgramName();

}  // namespace platform
