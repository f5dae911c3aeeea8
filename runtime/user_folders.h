// SPDX-License-Identifier: GPL-2.0-or-later
// The one place that decides the user's folders by the XDG conventions: the data and
// configuration homes, user-dirs.dirs and the pictures folder.
#pragma once

#include <string>

#include "platform/user_folders.h"

namespace runtime {

// What the conventions read: the system's answer (platform::UserFoldersOfThisProcess()), or the
// tests' own. One that is empty or relative counts as not set, as the conventions say.
using XdgEnvironment = platform::SystemFolders;

// Each is empty when it cannot be told (neither the variable nor HOME is an absolute path).
std::string DataHome(const XdgEnvironment& env);      // $XDG_DATA_HOME, else ~/.local/share
std::string ConfigHome(const XdgEnvironment& env);    // $XDG_CONFIG_HOME, else ~/.config
std::string UserDirsFile(const XdgEnvironment& env);  // CONFIG/user-dirs.dirs
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs, read as any small file is
// (a FIFO, a device or a file of more than 64 KiB there counts as no line).
std::string PicturesFolder(const XdgEnvironment& env);

// One user-dirs.dirs text's XDG_PICTURES_DIR, a leading $HOME expanded; empty when it has none.
std::string PicturesFromUserDirs(const std::string& text, const std::string& home);

}  // namespace runtime
