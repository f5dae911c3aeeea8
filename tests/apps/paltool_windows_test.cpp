// SPDX-License-Identifier: GPL-2.0-or-later
// paltool among what Windows has: NUL, the device that reads as empty in every folder, is what
// /dev/null is on POSIX as an input: an empty one of neither layout. As an output its name is
// refused, as every device's is.
#include <filesystem>
#include <string>

#include "tests/apps/paltool_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace paltool_test;

TEST_F(PaltoolTest, NulIsNeitherAPaletteNorAnOutput) {
  ExpectOutputRefused("NUL", 2, "cannot write NUL: Windows keeps that name for a device");
  const ToolRun run = RunPaltool("show NUL");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("paltool: "), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
}

}  // namespace
