// SPDX-License-Identifier: GPL-2.0-or-later
// How the Windows side starts a child, for the tests that need the child itself and not only
// its outcome (one that runs code in it, or leaves its output unread on purpose). The child gets
// the three standard handles it is given and no other handle of this process, and runs in a job
// whose closing ends it and everything it started: a debugger, a program it handed over to.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace recorder_child {

// A handle closed when it goes; INVALID_HANDLE_VALUE is taken as none.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) { Reset(h); }
  Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset(other.h_);
      other.h_ = nullptr;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Reset(HANDLE h) {
    Close();
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }
  void Close() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

struct StartedChild {
  Handle process;
  Handle job;       // closing it ends the child and its own children
  DWORD error = 0;  // GetLastError's, when it could not start
};

// Starts all[0] (a file name, UTF-8) with the arguments after it, in dir, with in, out and err as
// its standard handles: they must be inheritable, and are the only handles it inherits (nullptr:
// none there). flags are CreateProcess's further creation flags (DETACHED_PROCESS: no console).
StartedChild StartChild(const std::vector<std::string>& all, const std::filesystem::path& dir,
                        HANDLE in, HANDLE out, HANDLE err, DWORD flags = 0);

}  // namespace recorder_child
