// SPDX-License-Identifier: GPL-2.0-or-later
// What a test needs to judge the recorder's outputs: small start-up files, a key script that
// quits, and checks that a GIF, a dump or a PNG frame is whole.
#pragma once

#include <gif_lib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace recorder_outputs {

inline void WriteStartUpFiles(const std::filesystem::path& dir) {
  testing_support::WriteFile(dir / "vq.cfg", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
  testing_support::WriteFile(dir / "logo.gfx",
                             testing_support::SheetFile({8, 1, 0x0505, 8, 1, 0x0606}));
  testing_support::WriteFile(dir / "Pal1.Pal", std::string(768, '\x20'));
}

// Esc asks "Quit? Y/N" and "y" answers it; the fade ends at retrace 100.
inline const std::vector<std::string> kQuitKeys = {"--key", "3:esc", "--key", "60:y"};
inline const char* kQuitScript = "--key 3:esc --key 60:y";
inline const char* kClosingLines = "SCREEN 0\nPROGRAM TERMINATED...\n";

// The number of frames of a GIF that decodes whole, trailer included; -1 when it does not.
inline int GifFrames(const std::filesystem::path& path) {
  const std::string bytes = testing_support::ReadFile(path);
  if (bytes.size() < 14 || bytes.rfind("GIF89a", 0) != 0 || bytes.back() != '\x3B') return -1;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
  if (gif == nullptr) return -1;
  const bool whole = DGifSlurp(gif) == GIF_OK;
  const int frames = gif->ImageCount;
  DGifCloseFile(gif, &error);
  return whole ? frames : -1;
}

// Every file of a frame folder is a whole frame: a dump of 64,768 bytes or a 320 x 200 PNG.
// Returns the number of frames, -1 at the first that is not whole.
inline int WholeFrames(const std::filesystem::path& dir) {
  int frames = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".bin") {
      if (std::filesystem::file_size(entry.path()) != 64768) return -1;
    } else if (entry.path().extension() == ".png") {
      imageio::IndexedImage image;
      if (!imageio::ReadIndexedPng(entry.path().string(), image).empty() || image.width != 320 ||
          image.height != 200) {
        return -1;
      }
    } else {
      return -1;  // a temporary file or anything else
    }
    ++frames;
  }
  return frames;
}

}  // namespace recorder_outputs
