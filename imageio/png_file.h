// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files: indexed ones written by the recorder and the tools, truecolour ones for the
// recorder's scaled frames; any kind read by gfxtool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/safe_files.h"

namespace imageio {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major palette indices
  std::vector<Rgb> palette;     // at most 256 entries
  std::vector<uint8_t> alpha;   // tRNS: the alpha of the first entries; opaque past its end
};

// A PNG as it was stored: palette images as their indices (IndexedImage), every other kind as
// eight-bit red, green, blue, alpha per pixel.
struct PngImage {
  bool indexed = false;
  IndexedImage image;  // when not indexed: pixels hold four bytes per pixel, no palette
};

// Refused from the header, before any pixel memory is taken.
struct PngLimits {
  uint32_t max_width = 16384;
  uint32_t max_height = 16384;
  uint64_t max_pixels = uint64_t{1} << 26;
  // The file is read whole first; a larger one is refused unread.
  size_t max_file_bytes = size_t{256} << 20;
};

// 768 six-bit DAC components as 256 eight-bit colours.
std::vector<Rgb> ExpandDacPalette(const uint8_t* components);

// The PNG file's bytes. Returns an error text (libpng's, for a message of ours), empty on success.
std::string EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes);
// rgb: width x height pixels of red, green, blue bytes, row-major.
std::string EncodeRgbPng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& bytes);

// A truecolour PNG from 0xXXRRGGBB words, row-major (the top byte is ignored).
std::string EncodeXrgbPng(int width, int height, const uint32_t* pixels,
                          std::vector<uint8_t>& bytes);

// Replaces path with the PNG through the file layer: whole or not at all. Returns an error text
// ("cannot write PATH: REASON"), empty on success.
std::string WriteIndexedPng(const std::string& path, const IndexedImage& image);
// Returns an error text, empty on success.
std::string ReadPng(const std::string& path, PngImage& png, const PngLimits& limits = {});
// Fails with a text for files that are not 8-bit (or smaller) palette PNGs.
std::string ReadIndexedPng(const std::string& path, IndexedImage& image,
                           const PngLimits& limits = {});

}  // namespace imageio
