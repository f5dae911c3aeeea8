// SPDX-License-Identifier: GPL-2.0-or-later
// The crash report on POSIX systems: a handler that only makes async-signal-safe calls, on a
// stack of its own so that a stack overflow can still be reported.
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "runtime/crash_report.h"

namespace runtime {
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

void WriteText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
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

void DieBy(int number) {
  // Default action, unblocked, raised again. A fault that is not a sent signal would also recur
  // on return.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(number);
}

void OnFatalSignal(int number) {
  if (g_reporting != 0) {
    WriteText("(the backtrace could not be read)\n");
    WriteReportLine();
    DieBy(g_reporting);
  }
  g_reporting = number;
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
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  WriteReportLine();
  DieBy(number);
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

}  // namespace runtime
