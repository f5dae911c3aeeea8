// SPDX-License-Identifier: GPL-2.0-or-later
// The tests' way of running a child, on each system: the arguments arrive as given, in the
// folder given, with nothing on standard input; both outputs come back whole however the child
// fills them; the status comes back; the time limit ends a child that runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using recorder_child::ProgramOfBuild;
using recorder_child::RunProgram;

const std::string kProbe = ProgramOfBuild("child_probe");

// The probe's NUL-ended lines back as arguments.
std::vector<std::string> Split(const std::string& out) {
  std::vector<std::string> args;
  for (size_t start = 0; start < out.size();) {
    const size_t end = out.find('\0', start);
    if (end == std::string::npos) return {"(no NUL after) " + out.substr(start)};
    args.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

TEST(ChildProcess, ArgumentsArriveAsGiven) {
  testing_support::ScratchDir dir;
  // A file that a wildcard would match, were the arguments expanded on the way.
  testing_support::WriteFile(dir.path() / "vq.cfg", "");
  // The hard cases of the quoting are blanks, quotes, and backslashes before a quote or at the
  // end of an argument that needs quotes (a folder's name); the rest mean something to a shell.
  const std::vector<std::string> args = {"plain",
                                         "two words",
                                         "",
                                         "\"",
                                         "say \"hi\"",
                                         "a\\b",
                                         "ends\\",
                                         "ends\\\\",
                                         "\\\"",
                                         "a\\\\\"b c",
                                         "tab\there",
                                         "line\nbreak",
                                         "*.cfg",
                                         "-x",
                                         "Папка с пробелом",
                                         "日本語\\",
                                         "%PATH%",
                                         "a&b|c<d>e",
                                         "^caret",
                                         "  lead and trail  ",
                                         "C:\\Program Files\\",
                                         "two words\\\\"};
  std::vector<std::string> all = {"args"};
  all.insert(all.end(), args.begin(), args.end());
  const Outcome run = RunProgram(dir.path(), kProbe, all);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Split(run.out), args);

  const Outcome none = RunProgram(dir.path(), kProbe, {"args"});
  EXPECT_EQ(none.exit_status, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST(ChildProcess, RunsInTheFolderGivenWithNothingOnInput) {
  testing_support::ScratchDir dir;
  const std::filesystem::path folder = dir.path() / platform::PathFromUtf8("Папка с пробелом");
  std::filesystem::create_directory(folder);
  const Outcome where = RunProgram(folder, kProbe, {"where"});
  ASSERT_EQ(where.exit_status, 0) << where.err;
  EXPECT_TRUE(std::filesystem::equivalent(platform::PathFromUtf8(where.out), folder)) << where.out;

  // An input that is a terminal or this program's own would wait for its end until the limit.
  const Outcome input = RunProgram(dir.path(), kProbe, {"input"});
  EXPECT_FALSE(input.timed_out);
  EXPECT_EQ(input.out, "0");
}

TEST(ChildProcess, BothOutputsComeBackWholeWhicheverFillsFirst) {
  testing_support::ScratchDir dir;
  // Far more than a pipe holds, on the output read second: a reader that waits for one output's
  // end before reading the other stalls the child for good.
  constexpr int kBytes = 3 << 20;
  const Outcome run = RunProgram(dir.path(), kProbe, {"flood", std::to_string(kBytes)});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, std::string(kBytes, 'e'));
  EXPECT_EQ(run.out, std::string(kBytes, 'o'));
}

TEST(ChildProcess, TheStatusComesBack) {
  testing_support::ScratchDir dir;
  for (int status : {0, 1, 3, 7, 255}) {
    const Outcome run = RunProgram(dir.path(), kProbe, {"exit", std::to_string(status)});
    EXPECT_EQ(run.exit_status, status);
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.setup_failed);
  }
}

TEST(ChildProcess, ProgramsAndFoldersThatAreNotThereAreSaid) {
  testing_support::ScratchDir dir;
  const Outcome no_program = RunProgram(dir.path(), ProgramOfBuild("no-such-program"), {});
  EXPECT_EQ(no_program.exit_status, recorder_child::kNotStarted);
  EXPECT_FALSE(no_program.setup_failed);

  const Outcome no_folder = RunProgram(dir.path() / "missing", kProbe, {"exit", "0"});
  EXPECT_EQ(no_folder.exit_status, recorder_child::kSetupFailed);
  EXPECT_TRUE(no_folder.setup_failed);
}

TEST(ChildProcess, TheTimeLimitEndsAChildThatRunsOn) {
  testing_support::ScratchDir dir;
  const Outcome run = recorder_child::RunChildProcess({dir.path(), {kProbe, "sleep", "600"}, 1});
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.exit_status, -1);
  // What it wrote before the limit is kept; it never woke.
  EXPECT_EQ(run.out, "asleep\n");

  // The end of its outputs is not the end of the child.
  const Outcome closed =
      recorder_child::RunChildProcess({dir.path(), {kProbe, "detach", "600"}, 1});
  EXPECT_TRUE(closed.timed_out);
  EXPECT_EQ(closed.exit_status, -1);
}

}  // namespace
