// SPDX-License-Identifier: GPL-2.0-or-later
// The crash report on Windows: an unhandled exception names the program and the exception, then
// the system ends the process as it would have (its error reporting and exit code unchanged).
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/crash_report.h"
#include "platform/file_system.h"

namespace platform {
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

// The report, put together without the heap (which may be what broke) and written straight to
// the standard error's handle in one write, so that no other thread's output comes between its
// lines. Not through the C runtime's streams: their locks may be held by a thread stopped in a
// write (into a pipe nobody reads) or by the thread that crashed, and the report would wait on
// them for ever.
class Report {
 public:
  Report& Add(const char* text, size_t length) {
    const size_t n = std::min(length, sizeof text_ - length_);
    std::memcpy(text_ + length_, text, n);
    length_ += n;
    return *this;
  }
  Report& Add(const char* text) { return Add(text, std::strlen(text)); }
  Report& AddHex(DWORD value) {
    char digits[8];
    for (int k = 0; k < 8; ++k) digits[k] = "0123456789ABCDEF"[(value >> (28 - 4 * k)) & 0xF];
    return Add(digits, sizeof digits);
  }
  // The line end a text stream would have written.
  Report& EndLine() { return Add("\r\n", 2); }
  // Standard error may be a pipe whose reader has stopped (a pager left alone, a parent that
  // reads only at the end): the write is given a while in a thread of its own, then cancelled,
  // so that a crash always ends the process.
  void Write() const {
    HANDLE writer =
        CreateThread(nullptr, 64 * 1024, WriteNow, const_cast<Report*>(this), 0, nullptr);
    if (writer == nullptr) return;
    if (WaitForSingleObject(writer, kReportMs) == WAIT_TIMEOUT) {
      CancelSynchronousIo(writer);
      WaitForSingleObject(writer, kCancelMs);
    }
    CloseHandle(writer);
  }

 private:
  static constexpr DWORD kReportMs = 2000;
  static constexpr DWORD kCancelMs = 500;

  static DWORD WINAPI WriteNow(void* report) {
    const auto* self = static_cast<const Report*>(report);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), self->text_, static_cast<DWORD>(self->length_),
              &written, nullptr);
    return 0;
  }

  char text_[1024];
  size_t length_ = 0;
};

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  // First, before anything that might fault again: a half-written file is no output.
  platform::RemoveHeldTemporaries();
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  const char* text = "an unhandled exception";
  for (const ExceptionName& e : kExceptions) {
    if (e.code == code) text = e.text;
  }
  Report report;
  report.Add(g_program).Add(": crashed: ").Add(text).Add(" (0x").AddHex(code).Add(")").EndLine();
  // The closing line names the program alone (the first word), as on every system.
  report.Add(g_program, std::strcspn(g_program, " "))
      .Add(": please report this crash, with the lines above, on the project's issue tracker")
      .EndLine()
      .Write();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashReport(const char* program_and_version) {
  g_program = program_and_version;
  SetUnhandledExceptionFilter(OnCrash);
}

}  // namespace platform
