// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line. Each option may come once; --help and --version win over running.
#include "host/window/window_options.h"

#include <vector>

#include "runtime/arguments.h"

namespace window {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool help = false, version = false;
  auto full_screen = [&line](bool full) {
    return [&line, full](const std::string&) {
      if (line.window.fullscreen) return std::string("--fullscreen and --window may be given once");
      line.window.fullscreen = full;
      return std::string();
    };
  };
  const std::vector<runtime::OptionRow> rows = {
      runtime::FlagRow("--help", help, "-h"),
      runtime::FlagRow("--version", version),
      {"--fullscreen", false, full_screen(true)},
      {"--window", false, full_screen(false)},
      {"--size", true,
       [&line](const std::string& value) {
         Size size;
         if (!ParseSize(value, size)) return "--size takes WxH, not '" + value + "'";
         line.window.size = size;
         return std::string();
       }},
      {"--scale", true,
       [&line](const std::string& value) {
         Scale scale;
         if (!ParseScale(value, scale)) return std::string("--scale takes sharp or integer");
         line.window.scale = scale;
         return std::string();
       }},
      {"--aspect", true,
       [&line](const std::string& value) {
         Aspect aspect;
         if (!ParseAspect(value, aspect)) return std::string("--aspect takes 4:3 or 1:1");
         line.window.aspect = aspect;
         return std::string();
       }},
      {"--dir", true,
       [&line](const std::string& value) {
         if (value.empty()) return std::string("--dir needs a folder");
         line.dir = value;
         return std::string();
       }},
  };
  runtime::ReadArguments read = runtime::ReadCommandLine(argc, argv, rows);
  if (read.error.empty() && !read.positional.empty()) {
    read.error = "unexpected argument '" + read.positional[0] + "'";
  }
  if (!read.error.empty()) {
    line.action = CommandLine::Action::Usage;
    line.error = std::move(read.error);
    return line;
  }
  // Beside the other options they still answer for them (--help --dir D names the folder D).
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

}  // namespace window
