// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's text, its address and its throw, with the note on the file it was laid to.
#include "runtime/error_stop.h"

#include <array>
#include <cstdio>

#include "runtime/file_cause.h"

namespace runtime {
namespace {

// What an error says about the file it came from.
std::string_view WhatHappenedToFile(RunError error) {
  switch (error) {
    case RunError::FileNotFound:
      return "no such file";
    case RunError::PathNotFound:
      return "cannot be reached";
    case RunError::PermissionDenied:
      return "not allowed";
    case RunError::DiskFull:
      return "no room to save it";
    case RunError::OutOfMemory:
      return "too large";
    default:
      // The rest come from what the file holds.
      return "damaged";
  }
}

}  // namespace

std::string_view ErrorText(RunError error) {
  switch (error) {
    case RunError::FileNotFound:
      return "File not found";
    case RunError::InputPastEndOfFile:
      return "Input past end of file";
    case RunError::SubscriptOutOfRange:
      return "Subscript out of range";
    case RunError::BadFileMode:
      return "Bad file mode";
    case RunError::Overflow:
      return "Overflow";
    case RunError::OutOfMemory:
      return "Out of memory";
    case RunError::DiskFull:
      return "Disk full";
    case RunError::FileAlreadyOpen:
      return "File already open";
    case RunError::IllegalFunctionCall:
      return "Illegal function call";
    case RunError::PathNotFound:
      return "Path not found";
    case RunError::PermissionDenied:
      return "Permission denied";
  }
  return "Unprintable error";
}

std::string_view ModuleName(Module module) {
  switch (module) {
    case Module::RUNVQ:
      return "RUNVQ";
    case Module::ZUBPAL:
      return "ZUBPAL";
    case Module::ZUBKGEN:
      return "ZUBKGEN";
  }
  return "?";
}

std::string ErrorStopped::Message() const {
  std::string name(ModuleName(module));
  name.resize(8, ' ');
  std::array<char, 16> address{};
  std::snprintf(address.data(), address.size(), "%04X:%04X", segment, offset);
  std::string text = "\n";
  text += ErrorText(error);
  text += " in module " + name + " at address " + address.data() + "\n";
  return text;
}

void ErrorStop(RunError error, Module module, runtime::StopSite where) {
  std::string note;
  if (std::string_view file = CurrentFileCause(); !file.empty()) {
    note = FileNote(file, WhatHappenedToFile(error));
  }
  ErrorStopWithNote(error, module, std::move(note), where);
}

void ErrorStopWithNote(RunError error, Module module, std::string note, runtime::StopSite where) {
  ErrorStopWithAdvice(error, module, std::move(note), {}, where);
}

void ErrorStopWithAdvice(RunError error, Module module, std::string note, std::string advice,
                         runtime::StopSite where) {
  throw ErrorStopped{error,        module,          where.segment,
                     where.offset, std::move(note), std::move(advice)};
}

}  // namespace runtime
