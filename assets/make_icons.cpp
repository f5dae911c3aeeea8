// SPDX-License-Identifier: GPL-2.0-or-later
// make_icons DIR: draws the desktop icon from the bundled logo's corner emblem on a tile of night
// sky, as DIR/NxN/apps/runvq.png at 48, 128 and 256 (RGBA, transparent outside the tile).
#include <png.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/icon_design.h"
#include "assets/logo_design.h"
#include "assets/palette_design.h"

namespace {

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
  const std::vector<imageio::SpriteImage> sprites = assets::DesignLogoSprites();
  const std::array<uint8_t, pc::kDacBytes> dac = assets::DesignPalette();
  for (int size : {48, 128, 256}) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "runvq.png").string();
    if (!WriteRgbaPng(path, size, assets::DrawIcon(sprites.at(1), dac, size))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
