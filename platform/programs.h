// SPDX-License-Identifier: GPL-2.0-or-later
// What starting another program asks of the operating system.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Runs the program file at path with args (args[0] its name, as the program sees it) in this
// program's place: its exit status becomes this process's. On POSIX the process becomes it
// (exec). Returns only when it could not be started, with the errno value of the refusal.
int RunInPlace(const std::string& path, const std::vector<std::string>& args);

// Where a program name leads as a shell would look it up: a name with a slash (on Windows also a
// backslash or a drive's colon) as it is, else the first executable regular file of that name in
// PATH's absolute folders; on Windows a name without .exe or .com is tried with PATHEXT's. Empty
// when there is none.
std::string FindProgram(const std::string& name);

// A program that its installer puts outside PATH: the folders it is installed in, each under one
// of the system's folders for programs, and its program file there.
struct InstalledProgram {
  // As "DOSBox Staging"; a name ending in '*' stands for every folder whose name begins so,
  // the last in name order first (the newest of versions named in the folder's name).
  std::vector<std::string> folders;
  std::string file;  // as "dosbox.exe": also the name of its App Paths key
};

// Where FindInstalledProgram found one: which of the programs, its path, and where it was found.
struct InstalledPlace {
  size_t which = 0;
  std::string path;  // empty: none is installed
  std::string why;   // as "in the folder for programs C:\Program Files"
};

// The first of programs that is installed: in each folder of each program under the system's
// folders for programs in turn (the machine's Program Files, its 32-bit one, the user's Programs
// folder), then by each program's App Paths key (the user's, then the machine's). Only Windows
// has these: elsewhere nothing is found.
InstalledPlace FindInstalledProgram(std::span<const InstalledProgram> programs);

// Why the program file at path would not start, as an errno value: ENOENT or ENOTDIR when it is
// not there, EISDIR for a folder, EACCES for a file of another kind or one this user may not run
// (POSIX); 0 when it looks like one to start. Whether it is a program is known only at the start.
int ProgramRefusal(const std::string& path);

// Whether FindProgram looks name up in PATH's folders, not as a path of its own.
bool SearchesPath(const std::string& name);

// A path of the program's (whose folders are divided by '/') as another program of this system
// reads it: with backslashes on Windows, where '/' also starts a DOS program's switch.
std::string PathForProgram(const std::string& path);

}  // namespace platform
