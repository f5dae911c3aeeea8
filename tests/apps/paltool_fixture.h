// SPDX-License-Identifier: GPL-2.0-or-later
// What paltool's tests share: palettes in the two layouts, and the tool run as a program in a
// scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace paltool_test {

// The names paltool's tests speak in, for a test file's `using namespace`.
using recorder_child::ToolRun;
using testing_support::ReadFile;
using testing_support::WriteFile;

inline ToolRun RunPaltool(const std::string& args) {
  return recorder_child::RunTool("paltool", args);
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

// A conversion of in.rgb (made here) to output is refused with the status and the message
// given, and the input is as it was.
inline void ExpectOutputRefused(const std::string& output, int status, const std::string& said) {
  SCOPED_TRACE("output " + output);
  const std::string rgb = Counting(768, 4);
  WriteFile("in.rgb", rgb);
  const ToolRun run = RunPaltool("convert in.rgb " + output + " --from rgb --to pal");
  EXPECT_EQ(run.status, status);
  EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile("in.rgb"), rgb);
}

class PaltoolTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_;
};

}  // namespace paltool_test
