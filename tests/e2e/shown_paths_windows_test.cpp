// SPDX-License-Identifier: GPL-2.0-or-later
// On Windows a message names a path as a Windows user writes it: a path typed with backslashes
// comes back as typed, one the program composed (from the current folder, or from a name typed
// with slashes) comes out with backslashes, and no message mixes the two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "runtime/safe_text.h"
#include "tests/support/run_recorder.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ShownPaths, AreSpeltWithBackslashes) {
  struct Case {
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      {"C:/users/u/AppData/Roaming/runvq", "C:\\users\\u\\AppData\\Roaming\\runvq"},
      {"C:\\typed\\as\\so", "C:\\typed\\as\\so"},
      {"C:/half\\and/half", "C:\\half\\and\\half"},
      {"frames/000001.png", "frames\\000001.png"},
      {"//server/share/f", "\\\\server\\share\\f"},
      {"vq.cfg", "vq.cfg"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PathForDisplay(c.path), c.shown) << c.path;
  }
  // Made safe as well: a control byte is still written out, after the separators are turned.
  EXPECT_EQ(runtime::SafePath("a/b\x01.gif"), "a\\b\\x01.gif");
}

// The line of err that starts with start, whole (empty when there is none).
std::string LineStarting(const std::string& err, const std::string& start) {
  const size_t at = ("\n" + err).find("\n" + start);
  if (at == std::string::npos) return {};
  return err.substr(at, err.find('\n', at) - at);
}

TEST(ShownPaths, InTheRecordersMessages) {
  testing_support::ScratchDir scratch;
  for (const char* file : {"logo.gfx", "Pal1.Pal", "vq.cfg"}) {
    fs::copy_file(fs::path(RUNVQ_RUN_DIR) / file, scratch.path() / file);
  }
  // Spelt by the standard library, as a Windows program names the folder.
  const std::string folder = testing_support::ShownPath(fs::canonical(scratch.path()));
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the start of a line of standard error
  };
  const Case cases[] = {
      // Typed: as typed, and a half-and-half one with backslashes only; the reason is the
      // system's, in POSIX words.
      {{"--dir", "C:\\no such\\x"},
       "runvq-record: cannot use the files' folder C:\\no such\\x: No such file or directory"},
      {{"--dir", "C:/no such\\x"},
       "runvq-record: cannot use the files' folder C:\\no such\\x: No such file or directory"},
      // Composed from the current folder and a name typed with a slash.
      {{"--gif", "missing/a.gif"},
       "runvq-record: cannot write " + folder + "\\missing\\a.gif: its folder does not exist"},
      {{"--dump", "vq.cfg/d"}, "runvq-record: cannot make the folder " + folder + "\\vq.cfg: "},
      {{"--verbose"}, "runvq-record: start-up files: logo.gfx, Pal1.Pal, vq.cfg in " + folder},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frames", "1"});
    const recorder_child::Outcome run = recorder_child::RunRecorder(scratch.path(), args);
    const std::string line = LineStarting(run.err, c.line);
    EXPECT_NE(line, "") << c.line << "\nin:\n" << run.err;
    EXPECT_EQ(line.find('/'), std::string::npos) << line;
  }
  // The stop's note names the folder it was in so too.
  fs::remove(scratch.path() / "logo.gfx");
  const recorder_child::Outcome stop =
      recorder_child::RunRecorder(scratch.path(), {"--frames", "1"});
  EXPECT_EQ(LineStarting(stop.err, "runvq-record: logo.gfx in "),
            "runvq-record: logo.gfx in " + folder + ": no such file")
      << stop.err;
}

// The window program's help names the folders in use: the files' folder as typed, window.cfg and
// the screenshots' folder composed from the system's folders and names of the program's own.
TEST(ShownPaths, InTheWindowProgramsHelp) {
  testing_support::ScratchDir scratch;
  const recorder_child::Outcome run =
      recorder_child::RunProgram(scratch.path(), recorder_child::ProgramOfBuild("runvq"),
                                 {"--help", "--dir", "C:/no such\\x"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(LineStarting(run.out, "files' folder: "),
            "files' folder: C:\\no such\\x (given by --dir)")
      << run.out;
  for (const char* start : {"window.cfg: ", "screenshots: "}) {
    const std::string line = LineStarting(run.out, start);
    EXPECT_NE(line.find(":\\"), std::string::npos) << start << "\nin:\n" << run.out;
    EXPECT_EQ(line.find('/'), std::string::npos) << line;
  }
}

}  // namespace
