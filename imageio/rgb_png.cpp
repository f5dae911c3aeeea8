// SPDX-License-Identifier: GPL-2.0-or-later
// A picture of red, green, blue bytes as a PNG, by the one encoder of png_file.cpp.
#include "imageio/rgb_png.h"

#include "imageio/png_file.h"

namespace imageio {

std::string EncodeRgbPng(const RgbImage& image, std::vector<uint8_t>& bytes) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return "no picture to write";
  }
  return EncodeRgbPng(image.width, image.height, image.pixels.data(), bytes);
}

}  // namespace imageio
