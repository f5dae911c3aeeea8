// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry: start-up, the frame loop and shut-down.
#pragma once

#include "gfx/machine.h"

namespace frontend {

// What every host does: installs the machine, runs the program on it, takes the machine out
// again and returns the exit status. The host's own closing (window, recordings) follows.
int RunVqOn(gfx::Machine& machine);

// Runs the whole program on the installed machine and returns its exit status. Every way out
// ends here: the normal end and a quit (0, after the shut-down), the end of a recording (0, where
// the program stands), no display or an output that cannot be written (1, with the reason on
// standard error) and the error stop (1).
int RunVq();

void StartUp();
void Initialise();
// One pass of the frame loop.
void FramePass();
void ShutDown();

}  // namespace frontend
