// SPDX-License-Identifier: GPL-2.0-or-later
// The files' folder's surroundings on POSIX systems: the XDG variables, and the installed
// share/runvq beside the program's bin/.
#include <cstdlib>
#include <filesystem>

#include "apps/files_folder.h"

namespace apps {
namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

Surroundings Surroundings::OfThisProcess() {
  Surroundings s;
  s.xdg_data_home = Variable("XDG_DATA_HOME");
  s.home = Variable("HOME");
  std::error_code ec;
  s.current_folder = std::filesystem::current_path(ec).string();
  s.executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  return s;
}

std::string BundledFilesFolder(const std::string& executable) {
  namespace fs = std::filesystem;
  return (fs::path(executable).parent_path().parent_path() / "share" / "runvq").string();
}

}  // namespace apps
