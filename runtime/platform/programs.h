// SPDX-License-Identifier: GPL-2.0-or-later
// What starting another program asks of the operating system.
#pragma once

#include <string>
#include <vector>

namespace runtime::platform {

// Runs the program file at path with args (args[0] its name, as the program sees it) in this
// program's place: its exit status becomes this process's. On POSIX the process becomes it
// (exec). Returns only when it could not be started, with the errno value of the refusal.
int RunInPlace(const std::string& path, const std::vector<std::string>& args);

// Where a program name leads as a shell would look it up: a name with a slash as it is, else the
// first executable regular file of that name in PATH's folders. Empty when there is none.
std::string FindProgram(const std::string& name);

}  // namespace runtime::platform
