// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line: the window options and the files' folder.
#pragma once

#include <string>

#include "host/sdl/window_settings.h"

namespace host::sdl {

struct CommandLine {
  enum class Action : uint8_t { Run, Help, Version, Usage };
  Action action = Action::Run;
  WindowSettings window;  // overrides window.cfg for this run
  std::string dir;        // --dir, empty when not given
  bool verbose = false;   // --verbose: the host's decisions on standard error
  std::string error;      // why the arguments are a usage error
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// "usage: runvq [--fullscreen | --window] [--size WxH] ..." with every option, wrapped.
std::string UsageText();
// One line (or one per value) for each option, as --help lists them.
std::string OptionsHelp();

}  // namespace host::sdl
