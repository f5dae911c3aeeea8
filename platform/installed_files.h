// SPDX-License-Identifier: GPL-2.0-or-later
// Where this system keeps a program and the files installed with it.
#pragma once

#include <string>

namespace platform {

// The running program's own path, as the system names it; empty when it cannot tell.
std::string ExecutablePath();

// Where the bundled files are installed for the program at executable: share/runvq beside its
// bin/ on POSIX systems, the program's own folder on Windows, as Windows programs keep theirs.
std::string BundledFilesFolder(const std::string& executable);

}  // namespace platform
