// SPDX-License-Identifier: GPL-2.0-or-later
// What window.cfg's tests share: settings spelled in one call, and a folder of the test's own
// with its files read, written and listed whole.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "host/sdl/window_config.h"
#include "tests/support/test_support.h"

namespace window_test {

inline host::sdl::WindowSettings With(std::optional<bool> full, std::optional<host::sdl::Size> size,
                                      std::optional<host::sdl::Point> position = {},
                                      std::optional<host::sdl::Scale> scale = {},
                                      std::optional<host::sdl::Aspect> aspect = {},
                                      std::optional<bool> vsync = {}) {
  host::sdl::WindowSettings s;
  s.fullscreen = full;
  s.size = size;
  s.position = position;
  s.scale = scale;
  s.aspect = aspect;
  s.vsync = vsync;
  return s;
}

// A folder of the test's own, removed at the end.
struct TempFolder {
  testing_support::ScratchDir dir;
  std::string path = dir.path().string();
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Listing(const std::string& folder) {
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names += entry.path().filename().string() + " ";
  }
  return names;
}

}  // namespace window_test
