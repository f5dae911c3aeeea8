// SPDX-License-Identifier: GPL-2.0-or-later
// runvq: the menu program in a window.
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "apps/files_folder.h"
#include "apps/runvq_help.h"
#include "frontend/program.h"
#include "host/sdl/screenshot_files.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_config.h"
#include "host/sdl/window_options.h"
#include "pc/start_up_files.h"
#include "platform/crash_report.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"
#include "runtime/safe_text.h"

namespace {

// Starts the menu program in a window. main answers usage errors, version and help at once; for a
// run it enters the files' folder, loads the window configuration, fills a WindowSetup and opens
// the SDL host with it. frontend::RunVqOn then works on that host's machine, and its result is the
// exit status. The folder must be entered before the setup is filled, because the setup's data
// folder is read back from the current folder.
constexpr const char* kVersion = "runvq " RUNVQ_VERSION;

// --verbose: the files and folders in use, and each setting as window.cfg and the command line
// gave it.
void TellSettings(const host::sdl::WindowSetup& setup) {
  std::fprintf(stderr, "runvq: start-up files: %s in %s\n",
               std::string(pc::kStartUpFileList).c_str(),
               runtime::SafeWholePath(setup.data_folder).c_str());
  std::fprintf(stderr, "runvq: window.cfg: %s\n",
               setup.config_path.empty() ? "none (no HOME nor XDG_CONFIG_HOME)"
                                         : runtime::SafeWholePath(setup.config_path).c_str());
  // Saved values and command-line overrides are kept apart, so a setting given in both places
  // prints two lines, the window.cfg one first.
  for (const host::sdl::SettingRow& row : host::sdl::SettingRows()) {
    if (std::optional<std::string> value = row.write(setup.saved.settings)) {
      std::fprintf(stderr, "runvq: window.cfg: %s = %s\n", std::string(row.key).c_str(),
                   runtime::SafeText(*value, std::string::npos).c_str());
    }
    if (std::optional<std::string> value = row.write(setup.overrides)) {
      std::fprintf(stderr, "runvq: command line: %s = %s\n", std::string(row.key).c_str(),
                   runtime::SafeText(*value, std::string::npos).c_str());
    }
  }
  // An empty result stands for the files' folder itself, which is printed in its place; the help
  // case in main reads it the same way.
  const std::string screenshots = host::sdl::ScreenshotFolder(setup.data_folder, false);
  std::fprintf(
      stderr, "runvq: screenshots: %s\n",
      runtime::SafeWholePath(screenshots.empty() ? setup.data_folder : screenshots).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  platform::InstallCrashReport(kVersion);
  const host::sdl::CommandLine line = host::sdl::ParseCommandLine(argc, argv);
  std::optional<std::string> dir;
  if (!line.dir.empty()) dir = line.dir;
  switch (line.action) {
    case host::sdl::CommandLine::Action::Usage:
      std::fprintf(stderr, "runvq: %s\n%s", line.error.c_str(), host::sdl::UsageText().c_str());
      return 2;
    case host::sdl::CommandLine::Action::Version:
      std::printf("%s (%s)\n", kVersion, host::sdl::SdlHost::SdlVersion().c_str());
      return 0;
    case host::sdl::CommandLine::Action::Help: {
      // --dir counts here too, so the page names the folders that belong to this command line.
      const apps::FolderChoice files =
          apps::ChooseFilesFolder(dir, apps::Surroundings::OfThisProcess());
      const std::string screenshots = host::sdl::ScreenshotFolder(files.path, false);
      std::fputs(
          apps::HelpText(
              {apps::DescribeChoice(files), runtime::SafeWholePath(host::sdl::WindowConfigPath()),
               screenshots.empty() ? "(the files' folder)" : runtime::SafeWholePath(screenshots)})
              .c_str(),
          stdout);
      return 0;
    }
    case host::sdl::CommandLine::Action::Run:
      break;
  }
  // Told before the folder is entered, so the choice is on standard error even when entering it
  // fails.
  if (line.verbose) {
    const apps::FolderChoice files =
        apps::ChooseFilesFolder(dir, apps::Surroundings::OfThisProcess());
    std::fprintf(stderr, "runvq: files' folder: %s\n", apps::DescribeChoice(files).c_str());
  }
  if (!apps::EnterFilesFolder(dir, "runvq")) return 1;

  host::sdl::WindowSetup setup;
  setup.config_path = host::sdl::WindowConfigPath();
  setup.saved = host::sdl::LoadWindowConfig(setup.config_path);
  // Neither an unreadable configuration nor bad entries in it stop the run: each problem is
  // printed and the start goes on.
  if (!setup.saved.unreadable.empty()) {
    std::fprintf(stderr, "runvq: %s\n", setup.saved.unreadable.c_str());
  }
  const std::string shown_path = runtime::SafePath(setup.config_path);
  for (const std::string& problem : setup.saved.problems) {
    std::fprintf(stderr, "runvq: %s: %s (ignored)\n", shown_path.c_str(), problem.c_str());
  }
  setup.overrides = line.window;
  // The files' folder, now entered; "." names it when the system cannot tell its name.
  const std::string here = platform::CurrentFolder();
  setup.data_folder = here.empty() ? std::string(".") : here;
  setup.verbose = line.verbose;
  if (line.verbose) TellSettings(setup);

  // setup is moved into the host and must not be read afterwards, so TellSettings has to come
  // before this. The result holds either an error text or the pointer that owns the host.
  auto opened = host::sdl::SdlHost::Open(std::move(setup));
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "runvq: cannot open a window: %s\n", reason->c_str());
    return 1;
  }
  // opened goes on owning the host, so this reference is good until main returns.
  host::sdl::SdlHost& host = *std::get<std::unique_ptr<host::sdl::SdlHost>>(opened);
  // runvq on the web passes its save hook where this has nullptr.
  const int status = frontend::RunVqOn(host.Machine(), {host.StopKeyWaiter(), nullptr});
  // The status is taken before the host closes, so main returns the menu's own result.
  host.Close();
  return status;
}
