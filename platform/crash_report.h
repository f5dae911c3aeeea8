// SPDX-License-Identifier: GPL-2.0-or-later
// What a program says when it crashes: so that a player who meets a fault has something to send.
#pragma once

namespace platform {

// From now on a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) prints, on standard
// error, one line naming `program_and_version` ("runvq 1.0.0") and the signal, a backtrace, and
// where to report it; then the process ends by that same signal, with its default action, so that
// core dumps and exit statuses stay as the system expects. Call it early in main, once; the text
// must outlive the program (a literal).
void InstallCrashReport(const char* program_and_version);

}  // namespace platform
