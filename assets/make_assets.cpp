// SPDX-License-Identifier: GPL-2.0-or-later
// make_assets RUNDIR CFGDIR: writes the bundled Pal1.Pal and logo.gfx into RUNDIR and the default
// settings as CFGDIR/vq.cfg (the build copies that one only where no vq.cfg exists yet).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/logo_design.h"
#include "assets/palette_design.h"
#include "frontend/settings_file.h"
#include "frontend/state.h"
#include "imageio/sprite_sheet_writer.h"
#include "runtime/error_stop.h"

namespace {

bool WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "make_assets: cannot write %s\n", path.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_assets RUNDIR CFGDIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  const std::filesystem::path config_dir = std::filesystem::absolute(argv[2]);
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(config_dir);

  const std::array<uint8_t, pc::kDacBytes> palette = assets::DesignPalette();
  if (!WriteBytes(out / "Pal1.Pal", palette.data(), palette.size())) return 1;

  std::vector<uint8_t> sheet;
  if (std::string e = imageio::EncodeSpriteSheet(assets::DesignLogoSprites(), sheet); !e.empty()) {
    std::fprintf(stderr, "make_assets: %s\n", e.c_str());
    return 1;
  }
  if (!WriteBytes(out / "logo.gfx", sheet.data(), sheet.size())) return 1;

  // The settings file comes from the program's own writer, so its format is the program's.
  frontend::state.Settings = {100, 60, 50, 2400, 960};
  std::filesystem::current_path(config_dir);
  try {
    frontend::WriteSettings();
  } catch (const runtime::ErrorStopped& stop) {
    std::fprintf(stderr, "make_assets: vq.cfg: %s\n",
                 std::string(runtime::ErrorText(stop.error)).c_str());
    return 1;
  }
  return 0;
}
