// SPDX-License-Identifier: GPL-2.0-or-later
// make_icons DIR: draws the desktop icon from the bundled logo's corner emblem, as
// DIR/NxN/apps/runvq.png at 48, 128 and 256 (RGBA, the emblem's colour 0 transparent).
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/logo_design.h"
#include "assets/palette_design.h"

namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;  // premultiplied while summing
};

// The emblem as the screen shows it (pixels 1.2 times as high as wide), fitted to a square
// with a margin and box-filtered from 8 x 8 samples per icon pixel.
std::vector<uint8_t> DrawIcon(const imageio::SpriteImage& sprite,
                              const std::array<uint8_t, gfx::kDacBytes>& dac, int size) {
  constexpr double kPixelAspect = 1.2;
  constexpr int kSamples = 8;
  const double shown_w = sprite.width;
  const double shown_h = sprite.height * kPixelAspect;
  const double scale = 0.9 * size / (shown_w > shown_h ? shown_w : shown_h);
  const double left = (size - shown_w * scale) / 2;
  const double top = (size - shown_h * scale) / 2;
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double px = (x + (sx + 0.5) / kSamples - left) / scale;
          const double py = (y + (sy + 0.5) / kSamples - top) / scale / kPixelAspect;
          if (px < 0 || py < 0 || px >= sprite.width || py >= sprite.height) continue;
          const uint8_t c = sprite.pixels[static_cast<size_t>(static_cast<int>(py) * sprite.width +
                                                              static_cast<int>(px))];
          if (c == 0) continue;
          sum.r += dac[3 * c] * 255.0 / 63;
          sum.g += dac[3 * c + 1] * 255.0 / 63;
          sum.b += dac[3 * c + 2] * 255.0 / 63;
          sum.a += 1;
        }
      }
      uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
      if (sum.a > 0) {
        p[0] = static_cast<uint8_t>(sum.r / sum.a + 0.5);
        p[1] = static_cast<uint8_t>(sum.g / sum.a + 0.5);
        p[2] = static_cast<uint8_t>(sum.b / sum.a + 0.5);
        p[3] = static_cast<uint8_t>(255.0 * sum.a / (kSamples * kSamples) + 0.5);
      }
    }
  }
  return out;
}

bool WriteRgbaPng(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Nothing with a destructor lives in this frame, so libpng's longjmp skips nothing.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) png_write_row(png, &rgba[static_cast<size_t>(y) * size * 4]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_icons DIR\n", stderr);
    return 2;
  }
  const std::vector<imageio::SpriteImage> sprites = DesignLogoSprites();
  const std::array<uint8_t, gfx::kDacBytes> dac = DesignPalette();
  for (int size : {48, 128, 256}) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "runvq.png").string();
    if (!WriteRgbaPng(path, size, DrawIcon(sprites.at(1), dac, size))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
