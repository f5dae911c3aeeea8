// SPDX-License-Identifier: GPL-2.0-or-later
// The screenshots' folder: runvq's own inside the user's pictures folder, else the files' folder.
#include "host/window/user_folders.h"

#include <filesystem>

#include "runtime/safe_text.h"
#include "runtime/user_folders.h"
#include "runtime/utf8_path.h"

namespace window {
namespace {

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(runtime::PathFromUtf8(path), ec);
}

}  // namespace

std::string ScreenshotFolder(const std::string& data_folder, bool make, std::string* fallback) {
  if (fallback != nullptr) fallback->clear();
  std::string pictures = runtime::PicturesFolder(runtime::XdgEnvironment::OfThisProcess());
  if (IsFolder(pictures)) {
    std::string ours = pictures + "/runvq";
    if (!make) return ours;
    std::error_code ec;
    std::filesystem::create_directory(runtime::PathFromUtf8(ours), ec);
    if (IsFolder(ours)) return ours;
    // The user looks in the pictures folder first: say where the picture went instead.
    if (fallback != nullptr) {
      *fallback = "cannot make " + runtime::SafeWholePath(ours) + ": " +
                  (ec ? ec.message() : std::string("something else has the name"));
    }
  }
  return data_folder;
}

}  // namespace window
