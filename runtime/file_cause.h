// SPDX-License-Identifier: GPL-2.0-or-later
// Which file an error stop is laid to: while a FileCause lives, a stop is taken to come from its
// file, and after its message the stop names that file and the folder it was looked for in.
#pragma once

#include <string>
#include <string_view>

namespace runtime {

class FileCause {
 public:
  // file_name must outlive the scope (the start-up files' names are literals).
  explicit FileCause(std::string_view file_name);
  ~FileCause();
  FileCause(const FileCause&) = delete;
  FileCause& operator=(const FileCause&) = delete;

 private:
  std::string_view previous_;
};

// The file of the innermost live FileCause, empty when there is none.
std::string_view CurrentFileCause();

// "FILE in FOLDER: what happened", the folder being the current one. The error stop shows it
// with its control bytes written out, as every message naming outside text.
std::string FileNote(std::string_view file_name, std::string_view what);

}  // namespace runtime
