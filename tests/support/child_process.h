// SPDX-License-Identifier: GPL-2.0-or-later
// What running a program as a child asks of the system, for the tests: started in a folder with
// its arguments, standard input empty, both outputs taken whole, ended at a time limit. The
// POSIX side forks and execs; the Windows side starts it with CreateProcessW. CMake picks one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace recorder_child {

struct Outcome {
  int exit_status = -1;  // when the child exited
  int signal = 0;        // when a signal ended it; on Windows, the code of an unhandled exception
  bool timed_out = false;
  bool setup_failed = false;  // the child could not be set up: its folder, for one
  std::string out;
  std::string err;
};

// The status of a child that could not be set up, and of one whose program could not start.
inline constexpr int kSetupFailed = 125;
inline constexpr int kNotStarted = 127;

struct ChildRun {
  std::filesystem::path dir;
  std::vector<std::string> all;  // the program (a file name), then its arguments, UTF-8
  int timeout_s = 60;
};

Outcome RunChildProcess(const ChildRun& run);

// The file of a program of the build, by its name: on Windows with its .exe.
std::string ProgramOfBuild(const std::string& name);

// The start of a program of another system, which this one refuses to run: not a DOS program
// either (that goes to a DOS PC emulator). On POSIX a Windows program, on Windows a Linux one.
std::string ProgramOfAnotherSystem();

}  // namespace recorder_child
