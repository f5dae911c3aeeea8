// SPDX-License-Identifier: GPL-2.0-or-later
// The answer to --help and --version, once the whole command line has been read.
#pragma once

#include <cstdio>

namespace apps {

// Prints usage for --help, or else version for --version, to standard output. Returns true when
// it printed one: the tool then ends with status 0.
inline bool AnswerHelpOrVersion(bool help, bool version, const char* usage,
                                const char* version_text) {
  if (help) {
    std::fputs(usage, stdout);
    return true;
  }
  if (version) {
    std::printf("%s\n", version_text);
    return true;
  }
  return false;
}

}  // namespace apps
