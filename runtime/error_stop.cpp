// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's text, its address and the end of the program it leads to.
#include "runtime/error_stop.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include "runtime/file_cause.h"
#include "runtime/file_table.h"
#include "runtime/terminal.h"

namespace runtime {
namespace {

KeyWaiter& CurrentKeyWaiter() {
  static KeyWaiter waiter;
  return waiter;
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

void ErrorStopWithNote(RunError error, Module module, std::string note,
                       runtime::StopSite where) {
  throw ErrorStopped{error, module, where.segment, where.offset, std::move(note)};
}

void SetKeyWaiter(KeyWaiter waiter) {
  CurrentKeyWaiter() = std::move(waiter);
}

int FinishErrorStop(const ErrorStopped& stop) {
  constexpr std::string_view kPrompt = "\nHit any key to return to system";
  const std::string message = stop.Message();
  std::fputs(message.c_str(), stderr);
  if (!stop.note.empty())
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ProgramName().size()), ProgramName().data(),
                 stop.note.c_str());
  const bool terminal = OnTerminal();
  if (terminal) {
    std::fputs(std::string(kPrompt).c_str(), stderr);
    std::fflush(stderr);
  }
  bool waited = false;
  if (CurrentKeyWaiter()) waited = CurrentKeyWaiter()(message + std::string(kPrompt));
  if (!waited && terminal) WaitKeyOnTerminal();
  if (terminal) std::fputs("\n", stderr);
  std::fflush(stderr);
  AbandonAllFiles();
  return 1;
}

}  // namespace runtime
