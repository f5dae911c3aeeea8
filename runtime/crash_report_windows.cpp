// SPDX-License-Identifier: GPL-2.0-or-later
// The crash report on Windows: an unhandled exception names the program and the exception, then
// the system ends the process as it would have (its error reporting and exit code unchanged).
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "runtime/crash_report.h"

namespace runtime {
namespace {

struct ExceptionName {
  DWORD code;
  const char* text;
};

constexpr std::array kExceptions = {
    ExceptionName{EXCEPTION_ACCESS_VIOLATION, "access violation (invalid memory access)"},
    ExceptionName{EXCEPTION_ILLEGAL_INSTRUCTION, "illegal instruction"},
    ExceptionName{EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
    ExceptionName{EXCEPTION_STACK_OVERFLOW, "stack overflow"},
    ExceptionName{EXCEPTION_IN_PAGE_ERROR, "in-page error (bad memory access)"},
};

const char* g_program = "?";

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  const char* text = "an unhandled exception";
  for (const ExceptionName& e : kExceptions) {
    if (e.code == code) text = e.text;
  }
  // One write each, no allocation: the heap may be what broke.
  std::fprintf(stderr, "%s: crashed: %s (0x%08lX)\n", g_program, text,
               static_cast<unsigned long>(code));
  // The closing line names the program alone (the first word), as on every system.
  std::fprintf(stderr,
               "%.*s: please report this crash, with the lines above, on the project's "
               "issue tracker\n",
               static_cast<int>(std::strcspn(g_program, " ")), g_program);
  std::fflush(stderr);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashReport(const char* program_and_version) {
  g_program = program_and_version;
  SetUnhandledExceptionFilter(OnCrash);
}

}  // namespace runtime
