// SPDX-License-Identifier: GPL-2.0-or-later
// The XDG base-directory and user-dirs conventions, read once for every program.
#include "runtime/user_folders.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/utf8_path.h"
#include "runtime/safe_files.h"

namespace runtime {
namespace {

// Only absolute paths count; a relative one is to be ignored.
std::string Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && platform::PathFromUtf8(*path).is_absolute() ? *path
                                                                               : std::string();
}

std::string Home(const XdgEnvironment& env, const char* below) {
  const std::string home = Absolute(env.home);
  return home.empty() ? std::string() : home + below;
}

// user-dirs.dirs is a few lines.
constexpr size_t kMaxUserDirsBytes = 64 * 1024;

}  // namespace

std::string DataHome(const XdgEnvironment& env) {
  const std::string xdg = Absolute(env.data_home);
  return xdg.empty() ? Home(env, "/.local/share") : xdg;
}

std::string ConfigHome(const XdgEnvironment& env) {
  const std::string xdg = Absolute(env.config_home);
  return xdg.empty() ? Home(env, "/.config") : xdg;
}

std::string UserDirsFile(const XdgEnvironment& env) {
  const std::string config = ConfigHome(env);
  return config.empty() ? std::string() : config + "/user-dirs.dirs";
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

std::string PicturesFolder(const XdgEnvironment& env) {
  const std::string pictures = Absolute(env.pictures_dir);
  if (!pictures.empty()) return pictures;
  const std::string file = UserDirsFile(env);
  if (file.empty()) return {};
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(file, kMaxUserDirsBytes, bytes).Failed()) return {};
  return PicturesFromUserDirs(std::string(bytes.begin(), bytes.end()), Absolute(env.home));
}

}  // namespace runtime
