// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders from the environment and the XDG user-dirs file.
#pragma once

#include <string>

namespace window {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty without HOME.
std::string ConfigHome();
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs; empty when neither says.
std::string PicturesFolder();
// Parses one user-dirs.dirs text for XDG_PICTURES_DIR, expanding a leading $HOME.
std::string PicturesFromUserDirs(const std::string& text, const std::string& home);
// The folder screenshots go to: PICTURES/runvq (made when PICTURES exists, unless only looking),
// else data_folder.
std::string ScreenshotFolder(const std::string& data_folder, bool make = true);

}  // namespace window
