// SPDX-License-Identifier: GPL-2.0-or-later
// The screenshots' folder: runvq's own inside the user's pictures folder, else the files' folder.
#include "host/window/user_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "runtime/user_folders.h"

namespace window {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string ScreenshotFolder(const std::string& data_folder, bool make) {
  std::string pictures = runtime::PicturesFolder(runtime::XdgEnvironment::OfThisProcess());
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
