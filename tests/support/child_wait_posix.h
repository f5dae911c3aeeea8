// SPDX-License-Identifier: GPL-2.0-or-later
// A forked child given a deadline: a test whose child would wait for ever fails instead of hanging.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace testing_support {

// Reaps pid if it ends within limit, or kills and reaps it then. True when it ended by itself;
// status is its wait status either way.
inline bool EndsWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

}  // namespace testing_support
