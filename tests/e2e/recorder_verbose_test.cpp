// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder's --verbose: its choices on standard error, and the pace it kept in its last line,
// which on the virtual clock is exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return {};
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

TEST(RecorderVerbose, SaysWhatItChoseAndEndsWithThePace) {
  testing_support::ScratchDir scratch;
  for (const char* file : {"logo.gfx", "Pal1.Pal", "vq.cfg"}) {
    fs::copy_file(fs::path(RUNVQ_RUN_DIR) / file, scratch.path() / file);
  }
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // each the start of a line of standard error
    std::string last;
  };
  // Paths as the system's users spell them: with backslashes on Windows.
  using testing_support::ShownPath;
  const fs::path folder = fs::canonical(scratch.path());
  const std::string here = ShownPath(folder);
  const Case cases[] = {
      // 200 retraces: 199 periods of 14,368,000,000 / 1,007 ns, each one a dump.
      {{"--verbose", "--frames", "200", "--dump", "d"},
       {"runvq-record: files' folder: " + here + " (the current folder",
        "runvq-record: start-up files: logo.gfx, Pal1.Pal, vq.cfg in " + here,
        "runvq-record: clock: virtual", "runvq-record: frames: up to 200; 0 scripted keys",
        "runvq-record: dumps: " + ShownPath(folder / "d")},
       "runvq-record: 200 retraces in 2.84 s (70.086 Hz), 200 presented"},
      // No output: nothing is presented; a GIF takes every second retrace.
      {{"--verbose", "--frames", "71"},
       {},
       "runvq-record: 71 retraces in 1.00 s (70.086 Hz), 0 presented"},
      {{"--verbose", "--frames", "10", "--gif", "a.gif", "--key", "3:down"},
       {"runvq-record: frames: up to 10; 1 scripted keys",
        "runvq-record: GIF: " + ShownPath(folder / "a.gif")},
       "runvq-record: 10 retraces in 0.13 s (70.086 Hz), 5 presented"},
  };
  for (const Case& c : cases) {
    const recorder_child::Outcome run = recorder_child::RunRecorder(scratch.path(), c.args);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (const std::string& line : c.lines) {
      EXPECT_NE(("\n" + run.err).find("\n" + line), std::string::npos) << line << "\nin:\n"
                                                                       << run.err;
    }
    EXPECT_EQ(LastLine(run.err), c.last) << run.err;
  }
  // A folder's name as given, control bytes and all, is shown with them written out, so that
  // it cannot set the terminal's title or colours.
  const recorder_child::Outcome odd = recorder_child::RunRecorder(
      scratch.path(), {"--verbose", "--dir", "no\x1b]0;x\x07where", "--frames", "1"});
  EXPECT_EQ(odd.exit_status, 1);
  for (const char* start :
       {"runvq-record: files' folder: ", "runvq-record: cannot use the files' folder "}) {
    const size_t at = ("\n" + odd.err).find(std::string("\n") + start);
    ASSERT_NE(at, std::string::npos) << start << "\nin:\n" << odd.err;
    const std::string line = odd.err.substr(at, odd.err.find('\n', at) - at);
    EXPECT_NE(line.find("no\\x1B]0;x\\x07where"), std::string::npos) << line;
  }
  EXPECT_EQ(odd.err.find_first_of("\x1b\x07"), std::string::npos) << odd.err;
  // Without --verbose, none of it.
  const recorder_child::Outcome quiet =
      recorder_child::RunRecorder(scratch.path(), {"--frames", "5"});
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
