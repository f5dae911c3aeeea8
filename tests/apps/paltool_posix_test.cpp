// SPDX-License-Identifier: GPL-2.0-or-later
// paltool among what this system has: devices that never end, read under a memory limit set by
// the shell as a user's would be, a device as the output, and a link to the input.
#include <filesystem>
#include <string>

#include "tests/apps/paltool_fixture.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace {

using namespace paltool_test;

// Only one byte past the largest layout is read: reading without bound would end the run under
// the limit (the sanitizer build reserves more address space than any such limit allows).
TEST_F(PaltoolTest, DevicesThatNeverEndAreRefusedAfterAFewBytes) {
  const std::string limit = testing_support::kAddressSanitizer ? "" : "ulimit -v 300000; ";
  for (const char* args :
       {"show /dev/zero", "convert /dev/zero out.pal --to pal", "swatch /dev/urandom grid.png"}) {
    SCOPED_TRACE(args);
    const recorder_child::Outcome run = recorder_child::RunShell(
        std::filesystem::current_path(), limit + "exec \"$BIN/paltool\" " + args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("paltool: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(std::filesystem::exists("out.pal") || std::filesystem::exists("grid.png"));
  }
}

TEST_F(PaltoolTest, ADeviceOrALinkToTheInputIsNoOutput) {
  ExpectOutputRefused("/dev/full", 1, "cannot write /dev/full: it is a device, not a regular file");
  std::filesystem::create_symlink("in.rgb", "same.rgb");
  ExpectOutputRefused("same.rgb", 2, "usage: paltool");
}

}  // namespace
