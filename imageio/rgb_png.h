// SPDX-License-Identifier: GPL-2.0-or-later
// Truecolour PNG files: the window's screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imageio {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major, 3 bytes per pixel: red, green, blue
};

// The PNG file's bytes; an error text, empty on success.
std::string EncodeRgbPng(const RgbImage& image, std::vector<uint8_t>& bytes);

}  // namespace imageio
