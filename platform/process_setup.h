// SPDX-License-Identifier: GPL-2.0-or-later
// What every program of the project does first: standard descriptors that are surely open, a
// closed pipe that is not fatal, and the stop signals that end the program as the normal end does.
#pragma once

namespace platform {

// Reopens /dev/null on any of descriptors 0, 1 and 2 that is closed, so that no file the program
// opens later (a window system's socket, a GIF) takes its place and receives console text; and
// ignores SIGPIPE, so that a closed pipe on standard output fails a write instead of killing the
// process. Call it first in main, before anything opens a file.
void PrepareStandardStreams();

// SIGINT, SIGTERM and SIGHUP set a flag that the host looks at where the program waits or passes
// a retrace. No SA_RESTART, so a sleep or the error prompt's key read is cut short. A second
// one (of any of the three) ends the program by that signal at once, as it would have without a
// handler, so that it still ends one that never gets there; the files being written go first.
// One that the process inherited as ignored (nohup) stays ignored, and so reaches a program run
// in its place ignored too. On Windows the same flag is set by Ctrl+C and by closing the console,
// which is held back until the program has ended.
void InstallStopSignals();
bool StopSignalled();

// For a program with windows, after InstallStopSignals: logging off and shutting down set the flag
// too, and the system is held back until the program has ended. On POSIX they come as SIGHUP and
// SIGTERM, so this does nothing. On Windows they reach only programs with top-level windows, as
// messages, so this makes a hidden one on a thread of its own. A console program is ended there
// without notice, as every program without a window is.
void WatchSessionEnd();

// Before the exec of another program: the signal dispositions as this process inherited them.
void RestoreInheritedSignals();

}  // namespace platform
