// SPDX-License-Identifier: GPL-2.0-or-later
// The signal steps that the stop and crash handlers share; each is safe inside a handler.
#pragma once

#include <csignal>

namespace platform {

// Lets signal `number` through again (it is blocked while its own handler runs).
inline void UnblockSignal(int number) {
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
}

// Ends the program by signal `number` as the system's default would: the default action,
// unblocked, raised again, so that the parent sees the signal rather than a status.
inline void RaiseByDefault(int number) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  UnblockSignal(number);
  raise(number);
}

}  // namespace platform
