// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg: read leniently (a bad line costs only itself), written atomically.
#include "host/window/window_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/window/user_folders.h"

namespace window {
namespace {

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Makes each missing folder of path (not the last part); the user's own folders stay private.
bool MakeParents(const std::string& path) {
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string folder = path.substr(0, at);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

ParsedConfig ParseWindowConfig(const std::string& text) {
  ParsedConfig parsed;
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto problem = [&](const std::string& why) {
      parsed.problems.push_back("line " + std::to_string(number) + ": " + why + ": '" + line + "'");
    };
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      problem("not key = value");
      continue;
    }
    const SettingRow* row = FindSetting(Trim(line.substr(0, eq)));
    if (row == nullptr) {
      problem("unknown setting");
    } else if (!row->read(Trim(line.substr(eq + 1)), parsed.settings)) {
      problem("bad value");
    }
  }
  return parsed;
}

std::string FormatWindowConfig(const WindowSettings& s) {
  std::string text = "# runvq's window, saved when runvq ends (full screen, size and position).\n#";
  for (const SettingRow& row : SettingRows()) {
    text += (&row == SettingRows().data() ? " " : ", ") + std::string(row.key) + " = " +
            std::string(row.values);
  }
  text += "\n";
  for (const SettingRow& row : SettingRows()) {
    if (std::optional<std::string> value = row.write(s)) {
      text += std::string(row.key) + " = " + *value + "\n";
    }
  }
  return text;
}

std::string WindowConfigPath() {
  std::string home = ConfigHome();
  return home.empty() ? std::string() : home + "/runvq/window.cfg";
}

ParsedConfig LoadWindowConfig(const std::string& path) {
  ParsedConfig parsed;
  if (path.empty()) return parsed;
  // Not a regular file (a FIFO, a folder): refused without blocking on it.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) parsed.problems.push_back(std::string("cannot read: ") + strerror(errno));
    return parsed;
  }
  if (!S_ISREG(st.st_mode)) {
    parsed.problems.push_back("not a regular file");
    return parsed;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    parsed.problems.push_back(std::string("cannot read: ") + strerror(errno));
    return parsed;
  }
  // A settings file is a few lines; more than 64 KiB is not one.
  std::string text(64 * 1024, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseWindowConfig(text);
}

std::string SaveWindowConfig(const std::string& path, const WindowSettings& settings) {
  if (path.empty()) return "no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
  if (!MakeParents(path)) return "cannot make the folder of " + path + ": " + strerror(errno);
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return "cannot write " + path + ": " + strerror(errno);
  // As an editor would leave it: the usual file mode, not mkstemp's 0600.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const std::string text = FormatWindowConfig(settings);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  int saved_errno = ok ? 0 : errno;
  if (ok && fsync(fd) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    saved_errno = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved_errno = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return "cannot write " + path + ": " + strerror(saved_errno);
  }
  return {};
}

}  // namespace window
