// SPDX-License-Identifier: GPL-2.0-or-later
// The live file cause, and the note a stop makes of it.
#include "runtime/file_cause.h"

#include "platform/file_system.h"

namespace runtime {
namespace {

std::string_view& Current() {
  static std::string_view current;
  return current;
}

}  // namespace

FileCause::FileCause(std::string_view file_name) : previous_(Current()) {
  Current() = file_name;
}

FileCause::~FileCause() {
  Current() = previous_;
}

std::string_view CurrentFileCause() {
  return Current();
}

std::string FileNote(std::string_view file_name, std::string_view what) {
  const std::string folder = platform::CurrentFolder();
  std::string note = platform::PathForDisplay(file_name);
  note += " in ";
  note += folder.empty() ? "the current folder" : platform::PathForDisplay(folder);
  note += ": ";
  note += what;
  return note;
}

}  // namespace runtime
