// SPDX-License-Identifier: GPL-2.0-or-later
// What the crash report's tests share on every system: the folder the programs crash in, their
// standard error as lines, and the report's closing line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/sprite_format.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace crash_test {

// A sheet of 1,000 one-pixel sprites, whose listing fills any pipe's first page many times over.
inline std::string ManySpritesSheet() {
  std::vector<uint16_t> words;
  for (int k = 0; k < gfx::kMaxSheetSprites; ++k) {
    words.insert(words.end(), {8, 1, 0x0007});  // width 1 (x 8), height 1, the pixel and a pad
  }
  return testing_support::SheetFile(words);
}

// The start-up files, and many.gfx for a tool's listing that never fits the pipe.
inline void PrepareFolder(const std::filesystem::path& dir) {
  for (const char* file : {"logo.gfx", "Pal1.Pal", "vq.cfg"}) {
    std::filesystem::copy_file(std::filesystem::path(RUNVQ_RUN_DIR) / file, dir / file);
  }
  testing_support::WriteFile(dir / "many.gfx", ManySpritesSheet());
}

// The lines of text, without a line end of either system.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string ClosingLine(const std::string& program) {
  return program +
         ": please report this crash, with the lines above, on the project's issue tracker";
}

}  // namespace crash_test
