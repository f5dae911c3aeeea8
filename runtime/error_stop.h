// SPDX-License-Identifier: GPL-2.0-or-later
// The one fatal path: every failing file, memory, array or conversion operation ends here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "runtime/stop_site.h"

namespace runtime {

// The three code modules; each failing operation names the one it stands in.
enum class Module : uint8_t { RUNVQ, ZUBPAL, ZUBKGEN };

enum class RunError : uint8_t {
  FileNotFound,
  InputPastEndOfFile,
  SubscriptOutOfRange,
  BadFileMode,
  Overflow,
  OutOfMemory,
  DiskFull,
  FileAlreadyOpen,
  IllegalFunctionCall,
  PathNotFound,
  PermissionDenied,
};

std::string_view ErrorText(RunError error);
std::string_view ModuleName(Module module);

// Thrown by ErrorStop and caught only at the program's entry (or by a test or fuzz harness),
// so that the stop can close the window and the files before the process ends.
struct ErrorStopped {
  RunError error;
  Module module;
  uint16_t segment;  // names the source file of the failing operation
  uint16_t offset;   // names the site within it
  // One more line for standard error and the window after the message, naming what the stop
  // came from; empty when the message says it all.
  std::string note = {};
  // A line that tells the user how to get past the stop, for standard error and the window;
  // empty when there is nothing they can do.
  std::string advice = {};

  // Line end, text, " in module NAME     at address SSSS:OOOO", line end.
  std::string Message() const;
};

[[noreturn]] void ErrorStop(RunError error, Module module, runtime::StopSite where = {});
// The same stop with its own note (a FileCause gives one on its own).
[[noreturn]] void ErrorStopWithNote(RunError error, Module module, std::string note,
                                    runtime::StopSite where = {});
// The same with a line of advice after the note.
[[noreturn]] void ErrorStopWithAdvice(RunError error, Module module, std::string note,
                                      std::string advice, runtime::StopSite where = {});

}  // namespace runtime
