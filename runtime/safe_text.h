// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (a file's bytes, a name, an argument) made safe to echo in a message: a
// terminal or the window's text screen takes nothing in it for a control.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// text with every byte that a terminal could take for a control (C0, DEL, C1, broken UTF-8)
// written as \xNN, and cut to max_bytes with "..." after.
std::string SafeText(std::string_view text, size_t max_bytes = 200);
// A path of the program's made safe so, and spelt as the system's users write it.
std::string SafePath(std::string_view path, size_t max_bytes = 200);
// The same, never cut: for the lines that name the files and folders in use.
std::string SafeWholePath(std::string_view path);

}  // namespace runtime
