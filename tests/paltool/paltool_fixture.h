// SPDX-License-Identifier: GPL-2.0-or-later
// What paltool's tests share: palettes in the two layouts, and the tool run as a program in a
// scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/command_words.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace paltool_test {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The tool in the current folder; args are split as a shell splits words, without one.
inline ToolRun RunPaltool(const std::string& args) {
  const recorder_child::Outcome run = recorder_child::RunProgram(
      std::filesystem::current_path(), recorder_child::ProgramOfBuild("paltool"),
      runtime::SplitCommandWords(args).words);
  return {run.exit_status, run.out, run.err};
}

// Pseudo-random 6-bit components.
inline std::string Counting(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t n = 0; n < size; ++n) {
    seed = seed * 1103515245u + 12345u;
    bytes[n] = static_cast<char>((seed >> 16) & 63);
  }
  return bytes;
}

// The 1,024-byte layout of 768 components.
inline std::string Records(const std::string& rgb) {
  std::string records;
  for (size_t k = 0; k < 256; ++k) records += rgb.substr(3 * k, 3) + '\0';
  return records;
}

class PaltoolTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_;
};

}  // namespace paltool_test
