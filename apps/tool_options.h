// SPDX-License-Identifier: GPL-2.0-or-later
// The options every tool answers wherever they stand among its arguments, before any command.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

// Prints usage for --help or -h, or version for --version, to standard output, whichever comes
// first in args. Returns true when it printed one: the tool then ends with status 0.
inline bool AnswerHelpOrVersion(const std::vector<std::string>& args, const char* usage,
                                const char* version) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return true;
    }
    if (arg == "--version") {
      std::printf("%s\n", version);
      return true;
    }
  }
  return false;
}

}  // namespace tools
