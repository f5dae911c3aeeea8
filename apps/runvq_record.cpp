// SPDX-License-Identifier: GPL-2.0-or-later
// runvq-record: the menu program on the headless machine, for tests, screenshots and recordings.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/files_folder.h"
#include "frontend/program.h"
#include "host/emulated/pc_keys.h"
#include "host/headless/headless_host.h"
#include "runtime/process_setup.h"

namespace {

constexpr const char* kUsage =
    "usage: runvq-record [--frames N] [--key R:NAME]... [--dump DIR] [--png DIR] [--gif FILE]\n"
    "                    [--realtime] [--scale N] [--dir DIR]\n"
    "       runvq-record --help | --version\n"
    "  Runs the menu on a headless machine, with the files runvq reads.\n"
    "  --frames N    stop after retrace N if the program has not ended (default 700)\n"
    "  --key R:NAME  key pending from retrace R on; NAME is up, down, left, right, enter, esc\n"
    "                or one printable character\n"
    "  --dump DIR    DIR/NNNNNN.bin per retrace: 64,000 bytes of screen, 768 DAC bytes\n"
    "  --png DIR     DIR/NNNNNN.png per retrace\n"
    "  --gif FILE    an animated GIF of every second retrace\n"
    "  --realtime    pace by the real clock and report frame intervals and CPU time\n"
    "  --scale N     PNG and GIF frames at N x 320 by N x 240 (4:3, 1 to 16), scaled as\n"
    "                the window does; without it they are the 320 x 200 indexed picture\n"
    "  --dir DIR     the files' folder (default: the current folder if it holds logo.gfx,\n"
    "                Pal1.Pal or vq.cfg, else $XDG_DATA_HOME/runvq, ~/.local/share/runvq)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "  SIGINT, SIGTERM or SIGHUP end the program as Quit does, with the outputs complete.\n"
    "exit status: the program's (0 at its end or at --frames, 1 after an error stop); 1 when\n"
    "an output cannot be written; 2 bad usage\n";

constexpr const char* kVersion = "runvq-record " RUNVQ_VERSION;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "runvq-record: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

bool ParsePositive(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::stoll(text);
  return value >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  runtime::PrepareStandardStreams();
  headless::RecorderOptions options;
  std::optional<std::string> dir;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option's value; an empty one is as good as none.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("%s\n", kVersion);
      return 0;
    } else if (arg == "--dir") {
      if (!value(v)) return Usage("--dir needs a folder");
      dir = v;
    } else if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--frames") {
      if (!value(v) || !ParsePositive(v, options.frames))
        return Usage("--frames needs a number of at least 1");
    } else if (arg == "--key") {
      if (!value(v)) return Usage("--key needs R:NAME");
      auto colon = v.find(':');
      int64_t retrace = 0;
      uint16_t key = 0;
      if (colon == std::string::npos || !ParsePositive(v.substr(0, colon), retrace) ||
          !emu::ParseKeyName(v.substr(colon + 1), key)) {
        return Usage("bad key '" + v + "'");
      }
      options.keys.push_back({retrace, key});
    } else if (arg == "--scale") {
      int64_t n = 0;
      if (!value(v) || !ParsePositive(v, n) || n > headless::kMaxScale)
        return Usage("--scale needs a number from 1 to " + std::to_string(headless::kMaxScale));
      options.scale = static_cast<int>(n);
    } else if (arg == "--dump") {
      if (!value(options.dump_dir)) return Usage("--dump needs a folder");
    } else if (arg == "--png") {
      if (!value(options.png_dir)) return Usage("--png needs a folder");
    } else if (arg == "--gif") {
      if (!value(options.gif_file)) return Usage("--gif needs a file name");
    } else {
      return Usage("unknown argument '" + arg + "'");
    }
  }

  // The outputs are named from where the recorder was started, not from the files' folder.
  for (std::string* out : {&options.dump_dir, &options.png_dir, &options.gif_file}) {
    if (!out->empty()) *out = std::filesystem::absolute(*out).string();
  }
  if (!apps::EnterFilesFolder(dir, "runvq-record")) return 1;

  headless::HeadlessHost host(std::move(options));
  if (!host.Error().empty()) {
    std::fprintf(stderr, "%s\n", host.Error().c_str());
    return 1;
  }
  int status = frontend::RunVqOn(host.Machine());
  // A failure of the GIF's end; one already reported as the stop is not repeated.
  if (std::string e = host.Finish(); !e.empty()) {
    std::fprintf(stderr, "%s\n", e.c_str());
    status = 1;
  }
  return status;
}
