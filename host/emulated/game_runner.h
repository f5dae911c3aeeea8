// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS PC emulator that runs a DOS game in this program's place, and its command line: the
// files' folder as drive C:, the game run from it, the emulator left when the game ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

// The emulators looked for on PATH when none is configured, in this order.
inline constexpr std::string_view kDosEmulators[] = {"dosbox-staging", "dosbox-x", "dosbox"};

struct GameRunner {
  std::string path;               // the emulator's program file
  std::vector<std::string> args;  // its arguments, args[0] its name
  std::string problem;            // when there is none: what to tell the user
};

// Where a program name leads (a name with a slash as it is, else the PATH search); empty when
// nowhere.
using FindProgram = std::function<std::string(const std::string& name)>;

// The runner for the game file exe in the folder dir. configured is the user's command (empty:
// the first of kDosEmulators that find finds). In its words {dir} stands for dir and {exe} for
// exe, each inside one word whatever they hold; a command without either gets the arguments of
// the dosbox family.
GameRunner ChooseGameRunner(std::string_view configured, const std::string& dir,
                            const std::string& exe, const FindProgram& find);

// Why command cannot be a game runner (it has no word, or an unclosed quote); empty when it can.
std::string GameRunnerProblem(std::string_view command);

// What to tell a user who has no emulator: how one is installed on this system, and where the
// setting is.
std::string_view NoEmulatorAdvice();

// {dir} and {exe} replaced in one pass, so that a folder whose name holds "{exe}" stays as it is.
std::string WithPlaceholders(std::string_view word, const std::string& dir, const std::string& exe);

}  // namespace emu
