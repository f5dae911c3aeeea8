// SPDX-License-Identifier: GPL-2.0-or-later
// What every Windows side of the platform layer shares: UTF-8 text to and from the wide-character
// API (so that a folder named in any script works), and the system's error codes as the errno
// values the rest of the program words its messages from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A name as the system gave it (backslashes) in the program's spelling (slashes).
std::string Utf8Path(std::wstring_view wide);

// Arguments as one command line that the C runtime's parser splits back into the same
// arguments: each quoted when it holds a blank or a quote or is empty, its backslashes doubled
// only where they precede a quote.
std::wstring CommandLine(const std::vector<std::string>& args);

// GetLastError's code as an errno value: EACCES for a refusal, ETXTBSY for a file another
// program holds open, ENOSPC for a full disk, ENOENT for a missing file or folder, EIO for the
// rest.
int ErrnoFromWindows(uint32_t code);
// The same for the calling thread's last error.
int LastErrno();
// The same for the last error of an operation on path, worded as POSIX words it where Windows
// says only that a file or path is not there: a name longer than a file system takes is
// ENAMETOOLONG, and a path that goes through a file as if it were a folder is ENOTDIR.
int LastErrnoFor(std::string_view path);

}  // namespace platform
