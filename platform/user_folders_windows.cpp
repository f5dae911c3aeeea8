// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders on Windows, as the shell knows them: the roaming application data folder
// (%APPDATA%) holds both the data and the settings, the Pictures folder is the pictures folder,
// and the profile folder is the home. There is no user-dirs.dirs to read.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/user_folders.h"
#include "platform/windows_support.h"

namespace platform {
namespace {

std::optional<std::string> KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::optional<std::string> folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) {
    folder = Utf8Path(path);
  }
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

SystemFolders UserFoldersOfThisProcess() {
  const std::optional<std::string> app_data = KnownFolder(FOLDERID_RoamingAppData);
  return {KnownFolder(FOLDERID_Profile), app_data, app_data, KnownFolder(FOLDERID_Pictures)};
}

}  // namespace platform
