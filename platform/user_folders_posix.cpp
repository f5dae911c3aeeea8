// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders on POSIX systems: the XDG variables as the process has them.
#include <cstdlib>

#include "platform/user_folders.h"

namespace platform {
namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

SystemFolders UserFoldersOfThisProcess() {
  return {Variable("HOME"), Variable("XDG_DATA_HOME"), Variable("XDG_CONFIG_HOME"),
          Variable("XDG_PICTURES_DIR")};
}

}  // namespace platform
