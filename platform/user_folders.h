// SPDX-License-Identifier: GPL-2.0-or-later
// What this system says of the user's folders, before the XDG conventions read it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Each is nullopt where the system says nothing.
struct SystemFolders {
  std::optional<std::string> home;
  std::optional<std::string> data_home;     // XDG_DATA_HOME
  std::optional<std::string> config_home;   // XDG_CONFIG_HOME
  std::optional<std::string> pictures_dir;  // XDG_PICTURES_DIR
};

// POSIX: the variables HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_PICTURES_DIR as the process
// has them. Windows: the shell's known folders.
SystemFolders UserFoldersOfThisProcess();

}  // namespace platform
