// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots are new files only: a name that is taken (by an earlier press within the same
// second, another run or the user) is passed over, so nothing is ever written over.
#include "host/sdl/screenshot_files.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/utf8_path.h"
#include "runtime/safe_files.h"
#include "runtime/user_folders.h"
#include "scale/sharp_scaler.h"

namespace host::sdl {
namespace {

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(platform::PathFromUtf8(path), ec);
}

}  // namespace

std::string ScreenshotFolder(const std::string& data_folder, bool make, std::string* fallback) {
  if (fallback != nullptr) fallback->clear();
  std::string pictures = runtime::PicturesFolder(platform::UserFoldersOfThisProcess());
  if (IsFolder(pictures)) {
    std::string ours = pictures + "/runvq";
    if (!make) return ours;
    std::error_code ec;
    std::filesystem::create_directory(platform::PathFromUtf8(ours), ec);
    if (IsFolder(ours)) return ours;
    // The user looks in the pictures folder first: say where the picture went instead.
    if (fallback != nullptr) {
      *fallback = "cannot make " + runtime::SafeWholePath(ours) + ": " +
                  (ec ? ec.message() : std::string("something else has the name"));
    }
  }
  return data_folder;
}

imageio::RgbImage ScaleLikeTheWindow(const uint8_t* screen, const uint8_t* dac, Size size) {
  imageio::RgbImage image;
  if (size.w <= 0 || size.h <= 0) return image;
  scale::SharpScaler scaler;
  scaler.SetOutputSize(size.w, size.h);
  std::vector<uint32_t> xrgb(static_cast<size_t>(size.w) * size.h);
  scaler.Scale(screen, dac, scale::ChannelOrder::kXrgb, xrgb.data(), size.w * 4);
  image.width = size.w;
  image.height = size.h;
  image.pixels.resize(xrgb.size() * 3);
  for (size_t i = 0; i < xrgb.size(); ++i) {
    image.pixels[3 * i] = static_cast<uint8_t>(xrgb[i] >> 16);
    image.pixels[3 * i + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    image.pixels[3 * i + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  return image;
}

std::string SaveScreenshot(const std::string& folder, const Screenshot& shot, std::string& written,
                           std::time_t when) {
  // Encoded first: a picture that cannot be encoded costs no name.
  std::vector<uint8_t> shown_png;
  std::vector<uint8_t> indexed_png;
  std::string why = imageio::EncodeRgbPng(shot.shown, shown_png);
  if (why.empty()) why = imageio::EncodeIndexedPng(shot.picture, indexed_png);
  if (!why.empty()) return "cannot make the picture: " + why;

  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = (folder.empty() ? std::string(".") : folder) + "/runvq-" + stamp;
  for (int n = 1; n <= kMaxShotsPerSecond; ++n) {
    // A counter of fixed width, so that the names sort in the order they were taken.
    char counter[8];
    std::snprintf(counter, sizeof counter, "-%03d", n);
    const std::string shown = base + counter + ".png";
    const std::string indexed = base + counter + "-320x200.png";
    runtime::FileError e = runtime::WriteWholeFile(shown, shown_png, runtime::WriteMode::CreateNew);
    if (e.problem == runtime::FileProblem::Exists) continue;
    if (e.Failed()) return runtime::CannotWrite(shown, e);
    e = runtime::WriteWholeFile(indexed, indexed_png, runtime::WriteMode::CreateNew);
    if (e.Failed()) platform::Remove(shown);
    if (e.problem == runtime::FileProblem::Exists) continue;
    if (e.Failed()) return runtime::CannotWrite(indexed, e);
    written = shown;
    return {};
  }
  return "no free screenshot name in " + runtime::SafePath(folder);
}

}  // namespace host::sdl
