// Indexed PNG files: written by the recorder and the tools, read by gfxtool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
};

// The six-bit DAC value as an eight-bit colour: v * 255 + 31 over 63.
constexpr uint8_t ExpandDac(uint8_t v) {
  return static_cast<uint8_t>((static_cast<unsigned>(v & 0x3F) * 255u + 31u) / 63u);
}
// 768 six-bit DAC components as 256 eight-bit colours.
std::vector<Rgb> ExpandDacPalette(const uint8_t* components);

// Returns an error text, empty on success.
std::string WriteIndexedPng(const std::string& path, const IndexedImage& image);
// Fails with a text for files that are not 8-bit (or smaller) palette PNGs.
std::string ReadIndexedPng(const std::string& path, IndexedImage& image);

}  // namespace imageio
