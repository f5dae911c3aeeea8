// SPDX-License-Identifier: GPL-2.0-or-later
// The user's configuration and pictures folders, as the XDG base and user-dirs conventions say.
#include "host/window/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace window {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ConfigHome() {
  std::string xdg = Env("XDG_CONFIG_HOME");
  // Relative paths are invalid there and are ignored.
  if (!xdg.empty() && xdg[0] == '/') return xdg;
  std::string home = Env("HOME");
  return home.empty() ? std::string() : home + "/.config";
}

std::string PicturesFromUserDirs(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    // The file's own form: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in quotes.
    const std::string key = "XDG_PICTURES_DIR=\"";
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    size_t open = start + key.size();
    size_t close = line.find('"', open);
    if (close == std::string::npos) continue;
    std::string value = line.substr(open, close - open);
    if (value.starts_with("$HOME")) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') found = value;
  }
  return found;
}

std::string PicturesFolder() {
  std::string env = Env("XDG_PICTURES_DIR");
  if (!env.empty() && env[0] == '/') return env;
  std::string config = ConfigHome();
  if (config.empty()) return {};
  std::ifstream in(config + "/user-dirs.dirs");
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return PicturesFromUserDirs(text.str(), Env("HOME"));
}

std::string ScreenshotFolder(const std::string& data_folder, bool make) {
  std::string pictures = PicturesFolder();
  if (IsFolder(pictures)) {
    std::string ours = pictures + "/runvq";
    if (!make) return ours;
    if (mkdir(ours.c_str(), 0755) == 0 || errno == EEXIST) {
      if (IsFolder(ours)) return ours;
    }
  }
  return data_folder;
}

}  // namespace window
