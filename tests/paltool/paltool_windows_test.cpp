// SPDX-License-Identifier: GPL-2.0-or-later
// paltool among what Windows has: NUL, the device that reads as empty in every folder, is what
// /dev/null is on POSIX: an empty input of neither layout, and an output not written over.
#include <filesystem>
#include <string>

#include "tests/paltool/paltool_fixture.h"
#include "tests/support/test_support.h"

namespace {

using paltool_test::Counting;
using paltool_test::PaltoolTest;
using paltool_test::RunPaltool;
using paltool_test::ToolRun;
using testing_support::ReadFile;
using testing_support::WriteFile;

TEST_F(PaltoolTest, NulIsNeitherAPaletteNorAnOutput) {
  const std::string rgb = Counting(768, 4);
  WriteFile("in.rgb", rgb);
  ToolRun run = RunPaltool("convert in.rgb NUL --from rgb --to pal");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("NUL is there and is not a palette file, so it is not written over"),
            std::string::npos)
      << run.err;
  run = RunPaltool("show NUL");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("paltool: "), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty());
  EXPECT_EQ(ReadFile("in.rgb"), rgb);
}

}  // namespace
