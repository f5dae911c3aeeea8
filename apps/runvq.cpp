// runvq: the menu program in a window.
#include <cstdio>
#include <optional>
#include <string>

#include "apps/files_folder.h"
#include "frontend/program.h"
#include "host/sdl/sdl_host.h"
#include "runtime/process_setup.h"

namespace {

constexpr const char* kUsage =
    "usage: runvq [--dir DIR] [--help | --version]\n"
    "  Runs the menu in a window; reads logo.gfx, vq.cfg and Pal1.Pal from the files' folder:\n"
    "  --dir DIR, else the current folder if it holds any of them, else the per-user folder\n"
    "  $XDG_DATA_HOME/runvq (~/.local/share/runvq), made from the bundled files at first start.\n"
    "  Alt+Enter or F11 toggles full screen; closing the window ends the program.\n";

constexpr const char* kVersion = "runvq " RUNVQ_VERSION;

}  // namespace

int main(int argc, char** argv) {
  runtime::PrepareStandardStreams();
  std::optional<std::string> dir;
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--dir" && i + 1 < argc && argv[i + 1][0] != '\0') {
      dir = argv[++i];
    } else {
      std::fprintf(stderr, "runvq: %s '%s'\n%s",
                   arg == "--dir" ? "--dir needs a folder" : "unexpected argument", argv[i],
                   kUsage);
      return 2;
    }
  }
  if (help) {
    std::fputs(kUsage, stdout);
    std::printf(
        "files' folder: %s\n",
        apps::DescribeChoice(apps::ChooseFilesFolder(dir, apps::Surroundings::OfThisProcess()))
            .c_str());
    return 0;
  }
  if (version) {
    std::printf("%s (%s)\n", kVersion, sdlhost::SdlHost::SdlVersion().c_str());
    return 0;
  }
  if (!apps::EnterFilesFolder(dir, "runvq")) return 1;

  sdlhost::SdlHost host;
  if (!host.Ready()) {
    std::fprintf(stderr, "runvq: cannot open a window: %s\n", host.Error().c_str());
    return 1;
  }
  const int status = frontend::RunVqOn(host.Machine());
  host.Close();
  return status;
}
