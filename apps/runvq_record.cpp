// SPDX-License-Identifier: GPL-2.0-or-later
// runvq-record: the menu program on the headless machine, for tests, screenshots and recordings.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "apps/files_folder.h"
#include "apps/tool_options.h"
#include "emu/game_runner.h"
#include "emu/key_script.h"
#include "frontend/program.h"
#include "host/headless/headless_host.h"
#include "pc/start_up_files.h"
#include "platform/crash_report.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"
#include "runtime/arguments.h"
#include "runtime/safe_files.h"

namespace {

// Runs the menu program without a window and records what it shows. main turns the command line
// into RecorderOptions, checks the outputs, enters the files' folder, opens a HeadlessHost and
// runs frontend::RunVqOn on its machine. The order matters: output paths are made absolute before
// the folder changes, and the checks that end in a usage error come before the host is opened.
// Finish has to follow the run, as it can still change the exit status.
constexpr const char* kUsage =
    "usage: runvq-record [--frames N] [--key R:NAME]... [--dump DIR] [--png DIR] [--gif FILE]\n"
    "                    [--realtime] [--scale N] [--dir DIR] [--verbose]\n"
    "                    [--game-runner CMD]\n"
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
    "  --verbose     say on standard error what the recorder chose, and at the end the\n"
    "                pace: R retraces in T s (H Hz), P presented (P: frames to an output)\n"
    "  --game-runner CMD  the DOS PC emulator New player hands a DOS vq.EXE to, {dir} and\n"
    "                {exe} standing for the files' folder and the game (default: the first\n"
    "                of dosbox-staging, dosbox-x, dosbox on PATH)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "  SIGINT, SIGTERM or SIGHUP end the program as Quit does, with the outputs complete.\n"
    "exit status: the program's (0 at its end or at --frames, 1 after an error stop); 1 when\n"
    "an output cannot be written; 2 bad usage\n";

constexpr const char* kVersion = "runvq-record " RUNVQ_VERSION;

// Prints and gives back the status in one step, so main can end with return Usage(...) wherever it
// finds a problem.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "runvq-record: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  platform::InstallCrashReport(kVersion);
  // The option rows below write into these variables by reference, so they must outlive
  // ReadCommandLine. An option that is not given leaves its field as RecorderOptions set it.
  host::headless::RecorderOptions options;
  std::optional<std::string> dir;
  std::string game_runner;
  bool help = false, version = false;
  // Each handler written out here returns an empty string to accept a value and an error text to
  // refuse it. Its return statements must all have type std::string, or the lambda's return type
  // cannot be deduced.
  const std::vector<runtime::OptionRow> rows = {
      runtime::FlagRow("--help", help, "-h"),
      runtime::FlagRow("--version", version),
      runtime::FlagRow("--realtime", options.realtime),
      runtime::FlagRow("--verbose", options.verbose),
      {.name = "--dir",
       .takes_value = true,
       .take =
           [&dir](const std::string& value) {
             dir = value;
             return std::string();
           },
       .names = "a folder"},
      {"--game-runner", true,
       [&game_runner](const std::string& value) {
         game_runner = value;
         const std::string problem = emu::GameRunnerProblem(value);
         // problem is itself the empty string when the command is accepted, so returning it
         // reports success.
         return problem.empty() ? problem : "--game-runner '" + value + "': " + problem;
       }},
      {"--frames", true,
       [&options](const std::string& value) {
         // --frames and --scale both use the parser for retrace numbers; a text it does not take
         // comes back as nullopt.
         const std::optional<int64_t> frames = emu::ParseRetrace(value);
         if (!frames)
           return "--frames needs a number from 1 to " + std::string(emu::kLargestRetrace);
         options.frames = *frames;
         return std::string();
       }},
      {"--scale", true,
       [&options](const std::string& value) {
         const std::optional<int64_t> n = emu::ParseRetrace(value);
         // The test for no value comes first, so *n is read only when there is one. The upper
         // bound also keeps the later cast from int64_t to int from cutting the number.
         if (!n || *n > host::headless::kMaxScale) {
           return "--scale needs a number from 1 to " + std::to_string(host::headless::kMaxScale);
         }
         options.scale = static_cast<int>(*n);
         return std::string();
       }},
      runtime::NameRow("--dump", options.dump_dir, "a folder"),
      runtime::NameRow("--png", options.png_dir, "a folder"),
      runtime::NameRow("--gif", options.gif_file, "a file name"),
      // Each key is its own event, so --key is the option that comes as often as it is needed.
      {.name = "--key",
       .takes_value = true,
       .take =
           [&options](const std::string& value) {
             const std::optional<emu::ScriptedKey> key = emu::ParseScriptedKey(value);
             if (!key) return "bad key '" + value + "'";
             // Keys are appended, so they stay in the order of the command line.
             options.keys.push_back(*key);
             return std::string();
           },
       .repeats = true},
  };
  runtime::ReadArguments read = runtime::ReadCommandLine(argc, argv, rows);
  // The recorder takes options only. This has to run before read.error is tested, so that a stray
  // word is reported like any other mistake.
  runtime::RefusePositional(read);
  // An output whose name the system would change names another file than the one meant.
  for (const auto& [option, out] :
       {std::pair{"--dump", &options.dump_dir}, std::pair{"--png", &options.png_dir},
        std::pair{"--gif", &options.gif_file}}) {
    // The first error stands: once one is set, the remaining outputs are skipped. An option that
    // was not given is empty and has no name to check.
    if (!read.error.empty() || out->empty()) continue;
    if (std::string why = runtime::NameProblem(*out); !why.empty()) {
      read.error = std::string(option) + " '" + runtime::SafePath(*out) + "': " + why;
    }
  }
  if (!read.error.empty()) return Usage(read.error);
  if (apps::AnswerHelpOrVersion(help, version, kUsage, kVersion)) return 0;

  // The outputs are named from where the recorder was started, not from the files' folder.
  for (std::string* out : {&options.dump_dir, &options.png_dir, &options.gif_file}) {
    // With --png out started in /tmp, the frames go to /tmp/out although the program itself runs
    // in the files' folder. Empty names stay empty, since they mean the output was not asked for.
    if (!out->empty()) *out = platform::AbsolutePath(*out);
  }
  if (std::string clash = host::headless::OutputClash(options); !clash.empty()) return Usage(clash);
  // Told before the folder is entered, so the choice is shown even when entering it fails.
  if (options.verbose) {
    const apps::FolderChoice files =
        apps::ChooseFilesFolder(dir, apps::Surroundings::OfThisProcess());
    std::fprintf(stderr, "runvq-record: files' folder: %s\n", apps::DescribeChoice(files).c_str());
  }
  if (!apps::EnterFilesFolder(dir, "runvq-record")) return 1;
  // The folder is not passed along, so this check has to wait until the files' folder is the
  // current one; the clash check above does not depend on it.
  if (std::string clash = host::headless::StartUpFileClash(options); !clash.empty()) {
    return Usage(clash);
  }
  if (options.verbose) {
    std::fprintf(stderr, "runvq-record: start-up files: %s in %s\n",
                 std::string(pc::kStartUpFileList).c_str(),
                 runtime::SafeWholePath(platform::CurrentFolder()).c_str());
  }

  // Nothing is made before here: a usage error leaves the disk as it was.
  auto opened = host::headless::HeadlessHost::Open(std::move(options));
  // A host that cannot be opened gives 1 and not 2, as the command itself was understood. options
  // has been moved into Open and must not be read from here on.
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "%s\n", reason->c_str());
    return 1;
  }
  // opened owns the host, so the reference holds until main returns.
  host::headless::HeadlessHost& host =
      *std::get<std::unique_ptr<host::headless::HeadlessHost>>(opened);
  // Set before the run, because the menu may need the emulator while it runs. Without
  // --game-runner an empty string is passed.
  host.Machine().SetGameRunner(game_runner);
  int status = frontend::RunVqOn(host.Machine());
  // A failure of the GIF's end; one already reported as the stop is not repeated.
  if (std::string e = host.Finish(); !e.empty()) {
    // A recording that cannot be completed turns even a successful run into exit status 1.
    std::fprintf(stderr, "%s\n", e.c_str());
    status = 1;
  }
  // Comes after Finish, so that the status tested is the final one. Only a failed run removes its
  // empty folders; after a success they stay.
  if (status != 0) host.RemoveEmptyFolders();
  return status;
}
