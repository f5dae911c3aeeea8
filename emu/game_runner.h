// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS PC emulator that runs a DOS game in this program's place, and its command line: the
// files' folder as drive C:, the game run from it, the emulator left when the game ends.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/programs.h"

namespace emu {

// The emulators looked for when none is configured, in this order: on PATH, then where their
// installers put them (on Windows).
inline constexpr std::string_view kDosEmulators[] = {"dosbox-staging", "dosbox-x", "dosbox"};

// How the menu looked when it handed over: the emulator opens the same way.
struct HandOverLook {
  bool fullscreen = false;
};

struct GameRunner {
  std::string path;               // the emulator's program file
  std::vector<std::string> args;  // its arguments, args[0] its name
  std::string problem;            // when there is none: what to tell the user
  std::string why;                // which one was taken and why, for --verbose
};

// Where the emulators are looked for: PATH (a program name with a slash as it is, else the PATH
// search; empty when nowhere) and the places their installers use outside it.
struct ProgramFinder {
  std::function<std::string(const std::string& name)> on_path;
  std::function<platform::InstalledPlace(std::span<const platform::InstalledProgram>)> installed;
  // Why a program named by its path is not one to start (platform::ProgramRefusal).
  std::function<int(const std::string& path)> refusal;
};

// The finder of this system: runtime::platform's.
ProgramFinder SystemFinder();

// The runner for the game file exe in the folder dir. configured is the user's command (empty:
// the first of kDosEmulators found). In its words {dir} stands for dir and {exe} for exe, each
// inside one word whatever they hold; a command without either gets the arguments of the dosbox
// family: full screen when look says so, quiet where that emulator can be, and ended with the
// game.
GameRunner ChooseGameRunner(std::string_view configured, const std::string& dir,
                            const std::string& exe, const HandOverLook& look,
                            const ProgramFinder& find);

// Why command cannot be a game runner (it has no word, or an unclosed quote); empty when it can.
std::string GameRunnerProblem(std::string_view command);

// {dir} and {exe} replaced in one pass, so that a folder whose name holds "{exe}" stays as it is.
std::string WithPlaceholders(std::string_view word, const std::string& dir, const std::string& exe);

}  // namespace emu
