// SPDX-License-Identifier: GPL-2.0-or-later
// The place of a call in the source, taken at the call site like std::source_location, which
// the Clang of this platform lacks.
#pragma once

namespace runtime {

class SourcePlace {
 public:
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return SourcePlace(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  constexpr SourcePlace(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

}  // namespace runtime
