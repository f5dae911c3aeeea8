// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshot names are claimed with O_EXCL before anything is written, so two runs (or two
// presses within a second) never write over each other or over the user's files.
#include "host/window/screenshot_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "host/scale/sharp_scaler.h"

namespace window {
namespace {

// Creates an empty file at path if nothing is there; false when something already is.
bool Claim(const std::string& path, int& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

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

std::string SaveScreenshot(const std::string& folder, const Screenshot& shot,
                           std::string& written) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = (folder.empty() ? std::string(".") : folder) + "/runvq-" + stamp;
  for (int n = 1; n < 1000; ++n) {
    const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
    const std::string shown = stem + ".png";
    const std::string indexed = stem + "-320x200.png";
    int error = 0;
    if (!Claim(shown, error)) {
      if (error == EEXIST) continue;
      return "cannot write " + shown + ": " + strerror(error);
    }
    if (!Claim(indexed, error)) {
      unlink(shown.c_str());
      if (error == EEXIST) continue;
      return "cannot write " + indexed + ": " + strerror(error);
    }
    std::string why = imageio::WriteRgbPng(shown, shot.shown);
    if (why.empty()) why = imageio::WriteIndexedPng(indexed, shot.picture);
    if (!why.empty()) {
      unlink(shown.c_str());
      unlink(indexed.c_str());
      return why;
    }
    written = shown;
    return {};
  }
  return "no free screenshot name in " + folder;
}

}  // namespace window
