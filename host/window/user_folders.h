// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window's screenshots go, in the user's pictures folder that runtime/user_folders
// finds.
#pragma once

#include <string>

namespace window {

// The folder screenshots go to: PICTURES/runvq (made when PICTURES exists, unless only looking),
// else data_folder.
std::string ScreenshotFolder(const std::string& data_folder, bool make = true);

}  // namespace window
