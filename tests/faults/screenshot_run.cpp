// SPDX-License-Identifier: GPL-2.0-or-later
// F12's screenshot writer on its own, for the file fault table: a window's key cannot be sent
// to a program without a display, so this writes the pair F12 writes, of a fixed picture.
//
//   screenshot_run FOLDER SECONDS   (SECONDS since 1970: the time the names are made from)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/screenshot_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: screenshot_run FOLDER SECONDS\n");
    return 2;
  }
  std::vector<uint8_t> screen(320 * 200, 1);
  std::vector<uint8_t> dac(768, 0);
  dac[3] = 63;
  host::sdl::Screenshot shot;
  shot.shown = host::sdl::ScaleLikeTheWindow(screen.data(), dac.data(), {400, 300});
  shot.picture = {320, 200, screen, imageio::ExpandDacPalette(dac.data()), {}};
  std::string written;
  const std::string why = host::sdl::SaveScreenshot(argv[1], shot, written, std::atoll(argv[2]));
  if (!why.empty()) {
    std::fprintf(stderr, "screenshot_run: no screenshot: %s\n", why.c_str());
    return 1;
  }
  std::fprintf(stderr, "screenshot_run: screenshot %s\n", written.c_str());
  return 0;
}
