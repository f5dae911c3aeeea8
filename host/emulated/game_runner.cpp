// SPDX-License-Identifier: GPL-2.0-or-later
// The game runner's command line, from the user's setting or the emulators on PATH.
#include "host/emulated/game_runner.h"

#include "runtime/command_words.h"
#include "runtime/platform/programs.h"

namespace emu {
namespace {

// The dosbox family runs these as DOS commands after start-up. The emulator starts in the files'
// folder, so "." names it: the folder's own name would pass through the emulator's command
// parser, which expands %...% and cannot quote a '"'.
const std::vector<std::string> kDosboxArguments = {
    "-c", "mount c .", "-c", "c:", "-c", "vq.exe", "-c", "exit"};

bool HasPlaceholder(std::string_view word) {
  return word.find("{dir}") != std::string_view::npos ||
         word.find("{exe}") != std::string_view::npos;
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

GameRunner ChooseGameRunner(std::string_view configured, const std::string& dir,
                            const std::string& exe, const FindProgram& find) {
  GameRunner runner;
  if (configured.empty()) {
    for (std::string_view name : kDosEmulators) {
      runner.path = find(std::string(name));
      if (runner.path.empty()) continue;
      runner.args = {std::string(name)};
      runner.args.insert(runner.args.end(), kDosboxArguments.begin(), kDosboxArguments.end());
      return runner;
    }
    runner.problem = NoEmulatorAdvice();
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
  if (!placeholders) {
    runner.args.insert(runner.args.end(), kDosboxArguments.begin(), kDosboxArguments.end());
  }
  runner.path = find(runner.args[0]);
  if (runner.path.empty()) {
    const bool searched = runtime::platform::SearchesPath(runner.args[0]);
    runner.problem = "the game runner '" + runner.args[0] +
                     "' cannot be started: " + (searched ? "not found on PATH" : "no such program");
    runner.args.clear();
  }
  return runner;
}

}  // namespace emu
