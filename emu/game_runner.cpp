// SPDX-License-Identifier: GPL-2.0-or-later
// The game runner's command line, from the user's setting or the emulators on PATH.
#include "emu/game_runner.h"
#include "platform/dos_emulators.h"

#include <cctype>

#include "platform/programs.h"
#include "runtime/command_words.h"
#include "runtime/system_errors.h"

namespace emu {
namespace {

// What the dosbox family is told about the emulators: where their installers put them on
// Windows, and the switches of each that keep its own banner out of sight. Each is one that
// emulator is known to take: dosbox-x skips its BIOS logo and welcome banner; the others have
// no such switch for a game started by commands.
struct Emulator {
  std::string_view name;
  platform::InstalledProgram installed;
  std::vector<std::string> quiet;
};

const std::vector<Emulator>& Emulators() {
  static const std::vector<Emulator> emulators = {
      {kDosEmulators[0], {{"DOSBox Staging"}, "dosbox.exe"}, {}},
      {kDosEmulators[1], {{"DOSBox-X"}, "dosbox-x.exe"}, {"-fastlaunch"}},
      // Its installer names the folder with the version: the newest is taken.
      {kDosEmulators[2], {{"DOSBox-*"}, "dosbox.exe"}, {}},
  };
  return emulators;
}

// The family runs these as DOS commands after start-up, each with '@' so that the shell does
// not echo it, and MOUNT's report sent to NUL. The emulator starts in the files' folder, so "."
// names it: the folder's own name would pass through the emulator's command parser, which
// expands %...% and cannot quote a '"'. -exit ends the emulator with the game where it runs a
// program of its command line; "exit" ends it where -exit only applies to a program named as
// its file argument.
const std::vector<std::string> kDosCommands = {
    "-c", "@mount c . >nul", "-c", "@c:", "-c", "@vq.exe", "-c", "@exit"};

bool HasPlaceholder(std::string_view word) {
  return word.find("{dir}") != std::string_view::npos ||
         word.find("{exe}") != std::string_view::npos;
}

// Which of the family a program is, by its file's name (any folder, any case, .exe or .com
// left off); none when it is another.
const Emulator* EmulatorNamed(std::string_view program) {
  const size_t slash = program.find_last_of("/\\");
  std::string name(slash == std::string_view::npos ? program : program.substr(slash + 1));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".com"))) {
    name.resize(name.size() - 4);
  }
  for (const Emulator& emulator : Emulators()) {
    if (name == emulator.name) return &emulator;
  }
  return nullptr;
}

// The family's arguments after the program's own words: its quiet switches, the look, the end
// with the game, then the commands that run it.
void AddDosboxArguments(const Emulator* emulator, const HandOverLook& look,
                        std::vector<std::string>& args) {
  if (emulator != nullptr) {
    args.insert(args.end(), emulator->quiet.begin(), emulator->quiet.end());
    for (std::string& word : platform::ConsoleSwitches(emulator->name))
      args.push_back(std::move(word));
  }
  if (look.fullscreen) args.emplace_back("-fullscreen");
  args.emplace_back("-exit");
  args.insert(args.end(), kDosCommands.begin(), kDosCommands.end());
}

std::string FamilyNames() {
  std::string names;
  for (std::string_view name : kDosEmulators) {
    names += (names.empty() ? "" : ", ") + std::string(name);
  }
  return names;
}

}  // namespace

std::string WithPlaceholders(std::string_view word, const std::string& dir,
                             const std::string& exe) {
  std::string out;
  for (size_t i = 0; i < word.size();) {
    if (word.substr(i, 5) == "{dir}") {
      out += dir;
      i += 5;
    } else if (word.substr(i, 5) == "{exe}") {
      out += exe;
      i += 5;
    } else {
      out += word[i++];
    }
  }
  return out;
}

std::string GameRunnerProblem(std::string_view command) {
  return runtime::SplitCommandWords(command).error;
}

ProgramFinder SystemFinder() {
  return {platform::FindProgram, platform::FindInstalledProgram, platform::ProgramRefusal};
}

GameRunner ChooseGameRunner(std::string_view configured, const std::string& dir,
                            const std::string& exe, const HandOverLook& look,
                            const ProgramFinder& find) {
  GameRunner runner;
  if (configured.empty()) {
    for (const Emulator& emulator : Emulators()) {
      runner.path = find.on_path(std::string(emulator.name));
      if (runner.path.empty()) continue;
      runner.args = {std::string(emulator.name)};
      AddDosboxArguments(&emulator, look, runner.args);
      runner.why = std::string(emulator.name) + " at " + runner.path + ", the first of " +
                   FamilyNames() + " on PATH";
      return runner;
    }
    std::vector<platform::InstalledProgram> programs;
    for (const Emulator& emulator : Emulators()) programs.push_back(emulator.installed);
    const platform::InstalledPlace place = find.installed(programs);
    if (!place.path.empty() && place.which < Emulators().size()) {
      const Emulator& emulator = Emulators()[place.which];
      runner.path = place.path;
      runner.args = {place.path};
      AddDosboxArguments(&emulator, look, runner.args);
      runner.why = std::string(emulator.name) + " at " + place.path + ", " + place.why +
                   ", where its installer puts it (none of " + FamilyNames() + " is on PATH)";
      return runner;
    }
    runner.problem = platform::NoEmulatorAdvice();
    return runner;
  }
  runtime::CommandWords command = runtime::SplitCommandWords(configured);
  if (!command.error.empty()) {
    runner.problem = "game_runner '" + std::string(configured) + "': " + command.error;
    return runner;
  }
  bool placeholders = false;
  for (const std::string& word : command.words) {
    placeholders = placeholders || HasPlaceholder(word);
    runner.args.push_back(WithPlaceholders(word, dir, exe));
  }
  if (!placeholders) AddDosboxArguments(EmulatorNamed(runner.args[0]), look, runner.args);
  runner.path = find.on_path(runner.args[0]);
  if (runner.path.empty()) {
    // A path of its own: why it is none, in the words of every file message.
    const bool searched = platform::SearchesPath(runner.args[0]);
    const int refusal = searched ? 0 : find.refusal(runner.args[0]);
    runner.problem = "the game runner '" + runner.args[0] + "' cannot be started: " +
                     (searched       ? std::string("not found on PATH")
                      : refusal != 0 ? runtime::ReasonForErrno(refusal)
                                     : std::string("not a program this system runs"));
    runner.args.clear();
    return runner;
  }
  runner.why = runner.path + ", as game_runner says" +
               (placeholders ? std::string(" (its own arguments)")
                             : std::string(" (with the arguments of ") + FamilyNames() + ")");
  return runner;
}

}  // namespace emu
