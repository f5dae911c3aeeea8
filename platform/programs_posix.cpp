// SPDX-License-Identifier: GPL-2.0-or-later
// Starting programs on POSIX: exec in place, and the PATH search a shell makes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/programs.h"

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

int RunInPlace(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  return errno;
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (!SearchesPath(name)) return IsExecutableFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  const std::string_view list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view folder = list.substr(start, end - start);
    start = end + 1;
    // An empty or relative entry would be looked up from the current folder, which is the game's
    // files' folder: a file there of an emulator's name is not taken for the emulator.
    if (folder.empty() || folder[0] != '/') continue;
    std::string candidate = std::string(folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

int ProgramRefusal(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

InstalledPlace FindInstalledProgram(std::span<const InstalledProgram> /*programs*/) {
  return {};  // what a package manager installs is on PATH
}

bool SearchesPath(const std::string& name) {
  return name.find('/') == std::string::npos;
}

std::string PathForProgram(const std::string& path) {
  return path;
}

}  // namespace platform
