// SPDX-License-Identifier: GPL-2.0-or-later
// The crash report on POSIX systems: a handler that only makes async-signal-safe calls, on a
// stack of its own so that a stack overflow can still be reported. The report is best effort:
// standard error may be a pipe that nobody reads, and a crashed program must still end.
#include <execinfo.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/crash_report.h"
#include "platform/file_system.h"
#include "platform/signals_posix.h"

namespace platform {
namespace {

struct FatalSignal {
  int number;
  const char* text;  // the name, and what it means to a reader of the report
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV (invalid memory access)"},
    {SIGBUS, "SIGBUS (bad memory access)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGFPE, "SIGFPE (arithmetic fault)"},
    {SIGABRT, "SIGABRT (aborted)"},
};

const char* g_program = "?";
// The program's name alone (the first word of g_program), for the closing line.
char g_name[64] = "?";
// Big enough for backtrace and the write calls, whatever the platform's SIGSTKSZ.
alignas(16) char g_signal_stack[64 * 1024];

// How long the whole report may wait for standard error to take it: a reader that is merely slow
// (a pager) gets the report, one that never reads does not keep the program alive.
constexpr int kReportMs = 2000;
// The backstop for what cannot be bounded call by call (the backtrace's own writes): after this
// the report is abandoned and the program dies by its signal.
constexpr unsigned kReportSeconds = 3;

timespec g_report_start{};
// Set once a write found no room in time: the rest of the report is not tried.
volatile sig_atomic_t g_stalled = 0;

int ReportMsLeft() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long spent = (now.tv_sec - g_report_start.tv_sec) * 1000LL +
                          (now.tv_nsec - g_report_start.tv_nsec) / 1000000LL;
  return spent >= kReportMs ? 0 : static_cast<int>(kReportMs - spent);
}

// Whether standard error can take at least one atomic write, waiting no longer than the report's
// time left. Writes of at most PIPE_BUF bytes to a pipe that has room never block.
bool RoomToWrite() {
  if (g_stalled != 0) return false;
  for (;;) {
    pollfd fd{STDERR_FILENO, POLLOUT, 0};
    const int ready = poll(&fd, 1, ReportMsLeft());
    if (ready > 0 && (fd.revents & POLLOUT) != 0) return true;
    if (ready < 0 && errno == EINTR) continue;
    g_stalled = 1;
    return false;
  }
}

void WriteText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0 && RoomToWrite()) {
    const ssize_t n = write(STDERR_FILENO, text, left < PIPE_BUF ? left : PIPE_BUF);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// The signal being reported, so that a fault inside the report (an unwinder that trips on a
// frame it cannot read) ends the program by the first signal instead of reporting again.
volatile sig_atomic_t g_reporting = 0;

void WriteReportLine() {
  WriteText(g_name);
  WriteText(": please report this crash, with the lines above, on the project's issue tracker\n");
}

// The report took too long (a write that blocked all the same): it ends here.
void OnReportTimeout(int) {
  RaiseByDefault(g_reporting);
}

void StartBackstop() {
  struct sigaction timeout {};
  timeout.sa_handler = OnReportTimeout;
  sigemptyset(&timeout.sa_mask);
  timeout.sa_flags = SA_ONSTACK;
  sigaction(SIGALRM, &timeout, nullptr);
  UnblockSignal(SIGALRM);
  alarm(kReportSeconds);
}

void OnFatalSignal(int number) {
  if (g_reporting != 0) {
    WriteText("(the backtrace could not be read)\n");
    WriteReportLine();
    RaiseByDefault(g_reporting);
  }
  g_reporting = number;
  // First, before anything that might hang or fault: a half-written file is no output.
  platform::RemoveHeldTemporaries();
  clock_gettime(CLOCK_MONOTONIC, &g_report_start);
  StartBackstop();
  const char* text = "a fatal signal";
  for (const FatalSignal& s : kFatalSignals) {
    if (s.number == number) text = s.text;
  }
  WriteText(g_program);
  WriteText(": crashed: ");
  WriteText(text);
  WriteText("\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  if (RoomToWrite()) backtrace_symbols_fd(frames, count, STDERR_FILENO);
  WriteReportLine();
  // A fault that is not a sent signal would also recur on return.
  RaiseByDefault(number);
}

}  // namespace

void InstallCrashReport(const char* program_and_version) {
  g_program = program_and_version;
  size_t n = 0;
  while (program_and_version[n] != '\0' && program_and_version[n] != ' ' && n + 1 < sizeof g_name) {
    g_name[n] = program_and_version[n];
    ++n;
  }
  g_name[n] = '\0';
  // backtrace loads its unwinder on its first call, which may allocate: never inside the handler.
  void* frame[1];
  backtrace(frame, 1);

  stack_t stack{};
  stack.ss_sp = g_signal_stack;
  stack.ss_size = sizeof g_signal_stack;
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;

  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | (own_stack ? SA_ONSTACK : 0);
  for (const FatalSignal& s : kFatalSignals) sigaction(s.number, &action, nullptr);
}

}  // namespace platform
