// SPDX-License-Identifier: GPL-2.0-or-later
// What every program of the project does first: standard descriptors that are surely open, a
// closed pipe that is not fatal, and the stop signals that end the program as the normal end does.
#pragma once

namespace runtime {

// Reopens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that no file the program
// opens later (a window system's socket, a GIF) takes its place and receives console text; and
// ignores SIGPIPE, so that a closed pipe on standard output fails a write instead of killing the
// process. Call it first in main, before anything opens a file.
void PrepareStandardStreams();

// SIGINT, SIGTERM and SIGHUP set a flag that the host looks at where the program waits or passes
// a retrace. No SA_RESTART, so a sleep or the error prompt's key read is cut short; SA_RESETHAND,
// so a second signal still ends a program that never gets there.
void InstallStopSignals();
bool StopSignalled();

// Before the exec of another program: the signal dispositions as this process inherited them.
void RestoreInheritedSignals();

}  // namespace runtime
