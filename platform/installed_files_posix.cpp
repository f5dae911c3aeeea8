// SPDX-License-Identifier: GPL-2.0-or-later
// The program and its installed files on POSIX systems: share/runvq beside the program's bin/.
#include <filesystem>

#include "platform/installed_files.h"

namespace platform {

std::string ExecutablePath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::string BundledFilesFolder(const std::string& executable) {
  namespace fs = std::filesystem;
  return (fs::path(executable).parent_path().parent_path() / "share" / "runvq").string();
}

}  // namespace platform
