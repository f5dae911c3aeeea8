// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window's screenshots go, in the user's pictures folder that runtime/user_folders
// finds.
#pragma once

#include <string>

namespace window {

// The folder screenshots go to: PICTURES/runvq (made when PICTURES exists, unless only looking),
// else data_folder. When PICTURES exists but its runvq folder cannot be made (a folder the user
// cannot write, a file in the way), *fallback says so ("cannot make PATH: REASON"), for the line
// that names the screenshot; it is left empty otherwise.
std::string ScreenshotFolder(const std::string& data_folder, bool make = true,
                             std::string* fallback = nullptr);

}  // namespace window
