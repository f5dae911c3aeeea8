// SPDX-License-Identifier: GPL-2.0-or-later
// paltool among what Windows has: NUL, the device that reads as empty in every folder, is what
// /dev/null is on POSIX: an empty input of neither layout, and an output not written over.
#include <filesystem>
#include <string>

#include "tests/paltool/paltool_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace paltool_test;

TEST_F(PaltoolTest, NulIsNeitherAPaletteNorAnOutput) {
  ExpectOutputRefused("NUL", 2,
                      "NUL is there and is not a palette file, so it is not written over");
  const ToolRun run = RunPaltool("show NUL");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("paltool: "), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

}  // namespace
