// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry: start-up, the frame loop and shut-down.
#pragma once

#include "pc/machine.h"
#include "runtime/error_finish.h"
#include "runtime/file_table.h"

namespace frontend {

// What a host lends the program for a run besides its machine; either may be empty.
struct HostHooks {
  runtime::KeyWaiter key_waiter;    // the error stop's prompt and key in the host's window
  runtime::CommitHook commit_hook;  // keeps saved files beyond the process (the browser's storage)
};

// Installs the machine and the hooks for as long as it lives and takes them all out at its end,
// whichever way the run ends, so that no host outlives its run in the libraries' hands.
class InstalledHost {
 public:
  InstalledHost(pc::Machine& machine, HostHooks hooks);
  ~InstalledHost();
  InstalledHost(const InstalledHost&) = delete;
  InstalledHost& operator=(const InstalledHost&) = delete;
};

// What every host does: installs the machine and its hooks, runs the program on it, takes them
// out again and returns the exit status. The host's own closing (window, recordings) follows.
int RunVqOn(pc::Machine& machine, HostHooks hooks = {});

// Runs the whole program on the installed machine and returns its exit status. Every way out
// ends here: the normal end and a quit (0, after the shut-down), the end of a recording (0, where
// the program stands), no display or an output that cannot be written (1, with the reason on
// standard error) and the error stop (1).
int RunVq();

// Everything the program keeps in its process back as it is at program start: the front end's
// state, the palette library's step counters, the file table (open files closed, replacements
// dropped) and the hosts' hooks (the error stop's key waiter, the commit hook). Tests, fuzz
// targets and benchmarks call it between cases, so that no case sees what the last one left.
void ResetToProgramStart();

void StartUp();
void Initialise();
// One pass of the frame loop.
void FramePass();
void ShutDown();

}  // namespace frontend
