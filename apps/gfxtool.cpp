// gfxtool: sprite sheets from indexed PNGs, their listing, and back to indexed PNGs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "gfx/sprite_format.h"
#include "imageio/png_file.h"
#include "imageio/sprite_sheet_writer.h"
#include "runtime/error_stop.h"

namespace {

constexpr const char* kUsage =
    "usage: gfxtool pack OUT.gfx IN.png...        build a sheet; palette index 0 is transparent\n"
    "       gfxtool list FILE.gfx                  number, position, width, height per sprite\n"
    "       gfxtool unpack FILE.gfx DIR [--palette PAL]\n"
    "                                              one indexed PNG per sprite, coloured by the\n"
    "                                              768-byte palette PAL (grey levels without)\n";

int Fail(const std::string& problem) {
  std::fprintf(stderr, "gfxtool: %s\n", problem.c_str());
  return 2;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "gfxtool: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Pack(const std::string& out, const std::vector<std::string>& inputs) {
  std::vector<imageio::SpriteImage> sprites;
  for (const std::string& in : inputs) {
    imageio::IndexedImage image;
    if (std::string e = imageio::ReadIndexedPng(in, image); !e.empty()) return Fail(e);
    sprites.push_back({image.width, image.height, std::move(image.pixels)});
  }
  std::vector<uint8_t> file;
  if (std::string e = imageio::EncodeSpriteSheet(sprites, file); !e.empty()) return Fail(e);
  std::ofstream stream(out, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  stream.close();
  if (!stream) return Fail("cannot write " + out);
  return 0;
}

// A sheet and its index, the tool's own: the menu's state is not touched.
struct LoadedSheet {
  frontend::SpriteWords sheet;
  frontend::SpriteWords index;
};

// The sheet as the menu loads it, with the menu's own checks; the loader appends ".gfx".
bool LoadSheet(const std::string& path, LoadedSheet& loaded, std::string& problem) {
  const std::string suffix = ".gfx";
  if (path.size() <= suffix.size() ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
    problem = path + ": a sprite sheet's name ends in .gfx";
    return false;
  }
  try {
    frontend::LoadSpriteSheet(path.substr(0, path.size() - suffix.size()), loaded.sheet);
    frontend::BuildSpriteIndex(loaded.sheet, loaded.index);
  } catch (const runtime::ErrorStopped& stop) {
    problem = path + ": " + std::string(runtime::ErrorText(stop.error));
    return false;
  }
  return true;
}

struct Sprite {
  int position, width, height;
  std::span<const uint8_t> record;
};

Sprite SpriteAt(const LoadedSheet& loaded, int16_t k) {
  std::span<const uint8_t> record = frontend::SpriteRecord(loaded.sheet, loaded.index, k);
  return {loaded.index(k), gfx::RecordWidth(record.data()), gfx::RecordHeight(record.data()),
          record};
}

int List(const std::string& path) {
  std::string problem;
  LoadedSheet loaded;
  if (!LoadSheet(path, loaded, problem)) return Fail(problem);
  std::printf("sprite  position  width  height\n");
  for (int16_t k = 1; k <= loaded.index.Last(); ++k) {
    const Sprite s = SpriteAt(loaded, k);
    std::printf("%6d  %8d  %5d  %6d\n", k, s.position, s.width, s.height);
  }
  return 0;
}

int Unpack(const std::string& path, const std::string& dir, const std::string& palette_path) {
  std::string problem;
  LoadedSheet loaded;
  if (!LoadSheet(path, loaded, problem)) return Fail(problem);
  std::vector<imageio::Rgb> colours;
  if (palette_path.empty()) {
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<uint8_t>(i);
      colours.push_back({v, v, v});
    }
  } else {
    std::ifstream in(palette_path, std::ios::binary);
    std::vector<uint8_t> dac(gfx::kDacBytes, 0);
    in.read(reinterpret_cast<char*>(dac.data()), gfx::kDacBytes);
    if (!in) return Fail(palette_path + ": not a palette of 768 bytes");
    colours = imageio::ExpandDacPalette(dac.data());
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir + ": " + ec.message());
  for (int16_t k = 1; k <= loaded.index.Last(); ++k) {
    const Sprite s = SpriteAt(loaded, k);
    if (s.width < 1 || s.height < 1) {
      std::fprintf(stderr, "gfxtool: sprite %d is empty, no PNG written\n", k);
      continue;
    }
    imageio::IndexedImage image;
    image.width = s.width;
    image.height = s.height;
    image.palette = colours;
    // Pixels that a record claims past the end of the sheet are not there: transparent.
    image.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    const size_t available = std::min(image.pixels.size(), s.record.size() - 4);
    std::copy_n(s.record.begin() + 4, available, image.pixels.begin());
    char name[32];
    std::snprintf(name, sizeof name, "sprite%03d.png", k);
    const std::string out = (std::filesystem::path(dir) / name).string();
    if (std::string e = imageio::WriteIndexedPng(out, image); !e.empty()) return Fail(e);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("no command");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "pack") {
    if (args.size() < 3) return Usage("pack needs OUT.gfx and at least one PNG");
    return Pack(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  }
  if (command == "list") {
    if (args.size() != 2) return Usage("list needs one FILE.gfx");
    return List(args[1]);
  }
  if (command == "unpack") {
    std::string palette;
    std::vector<std::string> rest;
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--palette") {
        if (i + 1 >= args.size()) return Usage("--palette needs a file");
        palette = args[++i];
      } else {
        rest.push_back(args[i]);
      }
    }
    if (rest.size() != 2) return Usage("unpack needs FILE.gfx and DIR");
    return Unpack(rest[0], rest[1], palette);
  }
  return Usage("unknown command '" + command + "'");
}
