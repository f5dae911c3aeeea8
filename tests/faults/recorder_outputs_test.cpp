// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder's output options as every system reads them: an empty folder or file name, and a
// count of frames out of range, are usage errors that say what is wanted.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using recorder_child::RunRecorder;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ScratchDir;

TEST(OutputOptions, AnEmptyValueIsAUsageError) {
  for (const char* option : {"--dump", "--png", "--gif"}) {
    SCOPED_TRACE(option);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    const Outcome run = RunRecorder(dir.path(), {option, "", "--frames", "5"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find(option), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: runvq-record"), std::string::npos) << run.err;
  }
}

// A count of frames out of range says what the range is, for 13 digits as for 0.
TEST(OutputOptions, FramesOutOfRangeNameTheRange) {
  for (const char* frames : {"0", "1234567890123", "12x"}) {
    SCOPED_TRACE(frames);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    const Outcome run = RunRecorder(dir.path(), {"--frames", frames});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("--frames needs a number from 1 to 999999999999"), std::string::npos)
        << run.err;
  }
}

}  // namespace
