// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg's read and save on their own, for the file fault table: what runvq does with it at
// the end of a run whose window was resized to 1000 x 750. Exits 1 when the size was not saved.
//
//   window_cfg_run PATH
#include <cstdio>
#include <string>

#include "host/sdl/window_config.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_cfg_run PATH\n");
    return 2;
  }
  const host::sdl::ParsedConfig as_read = host::sdl::LoadWindowConfig(argv[1]);
  if (!as_read.unreadable.empty()) {
    std::fprintf(stderr, "window_cfg_run: %s\n", as_read.unreadable.c_str());
    return 1;
  }
  host::sdl::WindowSettings resized = as_read.settings;
  resized.size = host::sdl::Size{1000, 750};
  const std::string why = host::sdl::SaveWindowConfig(argv[1], as_read, resized);
  if (!why.empty()) {
    std::fprintf(stderr, "window_cfg_run: window.cfg not saved: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
