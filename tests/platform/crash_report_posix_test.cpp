// SPDX-License-Identifier: GPL-2.0-or-later
// Each of the four programs, running, gets a fatal signal from outside: it names itself, its
// version and the signal, shows a backtrace and where to report, and then dies by that signal.
// The window program runs under SDL's dummy video driver and the recorder on the real clock, so
// both run until stopped; the tools are kept running by a consumer that does not read their
// output, a pipe as small as the system allows, as a stalled pager would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/crash_fixture.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  std::vector<std::string> args;
  bool writes_output;  // a tool: running while its output waits in the pipe
};

struct Signal {
  int number;
  const char* text;
};

constexpr Signal kSignals[] = {{SIGSEGV, "SIGSEGV ("},
                               {SIGBUS, "SIGBUS ("},
                               {SIGILL, "SIGILL ("},
                               {SIGFPE, "SIGFPE ("},
                               {SIGABRT, "SIGABRT ("}};

// Whether the process has its own handlers for SIGILL and SIGABRT, which only the crash report
// installs (the sanitizers catch SIGSEGV, SIGBUS and SIGFPE themselves from the start).
bool CrashReportInstalled(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const uint64_t caught = std::stoull(line.substr(7), nullptr, 16);
    const uint64_t wanted = (uint64_t{1} << (SIGILL - 1)) | (uint64_t{1} << (SIGABRT - 1));
    return (caught & wanted) == wanted;
  }
  return false;
}

// Whether the main thread is blocked where the program spends its life: the window program and
// the recorder in their sleep until the next retrace, a tool in a write to its full pipe. A signal
// that lands in start-up instead (a library being loaded) finds no frames the unwinder can read.
bool BlockedInItsWait(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(call >> number)) return false;  // "running", or gone
  return number == SYS_clock_nanosleep || number == SYS_write;
}

struct Crash {
  bool started = false;
  bool hung = false;  // still alive long after its signal
  int signal = 0;     // the signal that ended the program; 0 if it exited
  int exit_status = -1;
  std::string err;
};

// Starts the program in dir, waits until it is surely running past its start-up, sends the
// signal and collects what it wrote on standard error and how it ended.
// With err_full, standard error is a pipe already full that the test reads only after the end.
Crash SignalWhileRunning(const fs::path& dir, const Program& program, int number,
                         bool err_full = false) {
  Crash crash;
  const std::string path = std::string(RUNVQ_BIN_DIR) + "/" + program.name;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return crash;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return crash;
  // One page: the smallest pipe there is, and less than either tool writes.
  const int pipe_bytes = fcntl(out_pipe[1], F_SETPIPE_SZ, 4096);
  if (err_full) {
    // Filled to the last byte, then made blocking again: the program gets the pipe as a stalled
    // reader leaves it, with no flag of the test's on it.
    fcntl(err_pipe[1], F_SETFL, O_NONBLOCK);
    const std::string page(4096, 'x');
    while (write(err_pipe[1], page.data(), page.size()) > 0) {
    }
    while (write(err_pipe[1], "x", 1) > 0) {
    }
    fcntl(err_pipe[1], F_SETFL, 0);
  }
  std::vector<std::string> all = {path};
  all.insert(all.end(), program.args.begin(), program.args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // No core file from the test's crashes.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
        dup2(err_pipe[1], 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(125);
    }
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) return crash;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    int waiting = 0;
    const bool full = ioctl(out_pipe[0], FIONREAD, &waiting) == 0 && waiting >= pipe_bytes;
    if (CrashReportInstalled(pid) && (!program.writes_output || full) && BlockedInItsWait(pid)) {
      crash.started = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // To the main thread, whose stack is the program's own (SDL's threads would show theirs).
  if (crash.started) syscall(SYS_tgkill, pid, pid, number);
  // Only now is the output read: until the signal the tools wait on it.
  char buf[4096];
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  if (!crash.started) kill(pid, SIGKILL);
  if (err_full) {
    // The program must end with nobody reading its report.
    const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      siginfo_t ended{};
      if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid == pid) {
        break;
      }
      if (std::chrono::steady_clock::now() > end_by) {
        crash.hung = true;
        kill(pid, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // A program that outlives its signal is killed after a while, so the test ends either way.
  for (;;) {
    pollfd fd{err_pipe[0], POLLIN, 0};
    if (poll(&fd, 1, 30'000) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(err_pipe[0], buf, sizeof buf);
    if (n <= 0) break;
    crash.err.append(buf, static_cast<size_t>(n));
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(out_pipe[0]);
  close(err_pipe[0]);
  if (WIFSIGNALED(wstatus)) crash.signal = WTERMSIG(wstatus);
  if (WIFEXITED(wstatus)) crash.exit_status = WEXITSTATUS(wstatus);
  return crash;
}

TEST(CrashReport, EachProgramNamesItselfAndTheSignalThenDiesByIt) {
  testing_support::ScratchDir scratch;
  crash_test::PrepareFolder(scratch.path());
  // The window program's own folders are the test's; its window goes to SDL's dummy driver.
  setenv("HOME", scratch.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch.path() / "config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);

  const std::vector<Program> programs = {
      {"runvq", {}, false},
      {"runvq-record", {"--realtime", "--frames", "1000000"}, false},
      {"gfxtool", {"list", "many.gfx"}, true},
      {"paltool", {"show", "Pal1.Pal"}, true},
  };
  for (const Program& program : programs) {
    if (!fs::exists(fs::path(RUNVQ_BIN_DIR) / program.name)) continue;  // built without SDL
    for (const Signal& signal : kSignals) {
      SCOPED_TRACE(std::string(program.name) + " " + signal.text);
      const Crash crash = SignalWhileRunning(scratch.path(), program, signal.number);
      ASSERT_TRUE(crash.started) << "not running; exit " << crash.exit_status << "\n" << crash.err;
      EXPECT_EQ(crash.signal, signal.number) << crash.err;

      const std::vector<std::string> lines = crash_test::Lines(crash.err);
      const std::string first =
          std::string(program.name) + " " + RUNVQ_VERSION + ": crashed: " + signal.text;
      size_t at = 0;
      while (at < lines.size() && lines[at].rfind(first, 0) != 0) ++at;
      ASSERT_LT(at, lines.size()) << "no line beginning '" << first << "' in:\n" << crash.err;
      // The backtrace: at least the handler, the program's own frames and the C library's start.
      ASSERT_GE(lines.size(), at + 4) << crash.err;
      int own_frames = 0;
      for (size_t k = at + 1; k + 1 < lines.size(); ++k) {
        if (lines[k].find(std::string("/") + program.name + "(") != std::string::npos) ++own_frames;
      }
      EXPECT_GE(own_frames, 2) << crash.err;
      EXPECT_EQ(lines.back(), crash_test::ClosingLine(program.name)) << crash.err;
    }
  }
}

// A report that nobody can take (standard error a full pipe, its reader stalled) is given up,
// and the program still dies by its signal: a crash never leaves a process hanging.
TEST(CrashReport, AFullPipeOnStandardErrorDoesNotKeepTheProgramAlive) {
  testing_support::ScratchDir scratch;
  crash_test::PrepareFolder(scratch.path());
  for (const Program& program :
       {Program{"runvq-record", {"--realtime", "--frames", "1000000"}, false},
        Program{"gfxtool", {"list", "many.gfx"}, true}}) {
    // The two the sanitizers leave to the program: their own report of the others would wait
    // on the pipe as the program's once did.
    for (int number : {SIGILL, SIGABRT}) {
      SCOPED_TRACE(std::string(program.name) + " " + std::to_string(number));
      const Crash crash = SignalWhileRunning(scratch.path(), program, number, true);
      ASSERT_TRUE(crash.started) << "not running; exit " << crash.exit_status;
      EXPECT_FALSE(crash.hung);
      EXPECT_EQ(crash.signal, number);
    }
  }
}

}  // namespace
