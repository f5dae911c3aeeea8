// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line. Each option may come once; --help and --version win over running.
#include "host/window/window_options.h"

#include <string_view>

namespace sdlhost {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto usage = [&line](std::string why) {
    line.action = CommandLine::Action::Usage;
    line.error = std::move(why);
    return line;
  };
  bool help = false, version = false;
  bool have_dir = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inline_value = false;
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      inline_value = true;
    }
    const bool takes_value =
        arg == "--size" || arg == "--scale" || arg == "--aspect" || arg == "--dir";
    if (takes_value && !inline_value) {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      value = argv[++i];
    } else if (!takes_value && inline_value) {
      return usage("unexpected argument '" + std::string(argv[i]) + "'");
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--fullscreen" || arg == "--window") {
      if (line.window.fullscreen) return usage("--fullscreen and --window may be given once");
      line.window.fullscreen = arg == "--fullscreen";
    } else if (arg == "--size") {
      Size size;
      if (line.window.size) return usage("--size given twice");
      if (!ParseSize(value, size)) return usage("--size takes WxH, not '" + value + "'");
      line.window.size = size;
    } else if (arg == "--scale") {
      Scale scale;
      if (line.window.scale) return usage("--scale given twice");
      if (!ParseScale(value, scale)) return usage("--scale takes sharp or integer");
      line.window.scale = scale;
    } else if (arg == "--aspect") {
      Aspect aspect;
      if (line.window.aspect) return usage("--aspect given twice");
      if (!ParseAspect(value, aspect)) return usage("--aspect takes 4:3 or 1:1");
      line.window.aspect = aspect;
    } else if (arg == "--dir") {
      if (have_dir) return usage("--dir given twice");
      if (value.empty()) return usage("--dir needs a folder");
      line.dir = value;
      have_dir = true;
    } else {
      return usage("unexpected argument '" + std::string(argv[i]) + "'");
    }
  }
  // Beside the other options they still answer for them (--help --dir D names the folder D).
  if (help) {
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

}  // namespace sdlhost
