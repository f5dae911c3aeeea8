// runvq: the menu program in a window.
#include <cstdio>
#include <string>

#include "frontend/program.h"
#include "host/sdl/sdl_host.h"

namespace {

constexpr const char* kUsage =
    "usage: runvq [--help | --version]\n"
    "  Runs the menu in a window; reads logo.gfx, vq.cfg and Pal1.Pal from the current folder.\n"
    "  Alt+Enter or F11 toggles full screen; closing the window ends the program.\n";

constexpr const char* kVersion = "runvq " RUNVQ_VERSION;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("%s (%s)\n", kVersion, sdlhost::SdlHost::SdlVersion().c_str());
      return 0;
    }
    std::fprintf(stderr, "runvq: unexpected argument '%s'\n%s", argv[argc == 2 ? 1 : 2], kUsage);
    return 2;
  }

  sdlhost::SdlHost host;
  if (!host.Ready()) {
    std::fprintf(stderr, "runvq: cannot open a window: %s\n", host.Error().c_str());
    return 1;
  }
  const int status = frontend::RunVqOn(host.Machine());
  host.Close();
  return status;
}
