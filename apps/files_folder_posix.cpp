// SPDX-License-Identifier: GPL-2.0-or-later
// The files' folder's surroundings on POSIX systems: the XDG variables, and the installed
// share/runvq beside the program's bin/.
#include <filesystem>

#include "apps/files_folder.h"
#include "runtime/platform/file_system.h"
#include "runtime/user_folders.h"

namespace apps {

Surroundings Surroundings::OfThisProcess() {
  Surroundings s;
  const runtime::XdgEnvironment env = runtime::XdgEnvironment::OfThisProcess();
  s.xdg_data_home = env.data_home;
  s.home = env.home;
  std::error_code ec;
  s.current_folder = runtime::platform::CurrentFolder();
  s.executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return s;
}

std::string BundledFilesFolder(const std::string& executable) {
  namespace fs = std::filesystem;
  return (fs::path(executable).parent_path().parent_path() / "share" / "runvq").string();
}

}  // namespace apps
