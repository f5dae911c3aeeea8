// SPDX-License-Identifier: GPL-2.0-or-later
// Every program answers --version and --help, lists its options, and names a wrong one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using recorder_child::RunProgram;

// Runs the built programs as child processes in a scratch folder and judges them by exit status,
// standard output and standard error. One table drives --version, --help and an unknown option for
// each program; a second pairs whole argument lists with the status and message they must give.
// Success is status 0 with the text on standard output; a usage error is status 2 with the message
// on standard error. A program whose file does not exist is passed over or its test skipped, so a
// pass says nothing about it.
struct Program {
  const char* name;
  std::vector<std::string> options;  // each must be in --help
};

// An empty list leaves the option loop nothing to look for, so runvq is held only to its statuses,
// version line, usage line and the wrong option.
const std::vector<Program> kPrograms = {
    {"runvq", {}},
    {"runvq-record",
     {"--frames", "--key", "--dump", "--png", "--gif", "--realtime", "--help", "--version"}},
    {"gfxtool", {"pack", "list", "unpack", "--palette", "--exact", "--help", "--version"}},
    {"paltool", {"convert", "swatch", "show", "--from", "--to", "--help", "--version"}},
};

TEST(ProgramOptions, VersionAndHelp) {
  testing_support::ScratchDir dir;
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const std::string path = recorder_child::ProgramOfBuild(p.name);
    if (!std::filesystem::exists(path)) continue;  // runvq without SDL
    const Outcome version = RunProgram(dir.path(), path, {"--version"});
    EXPECT_EQ(version.exit_status, 0);
    // rfind from position 0 can match only at the very start, which makes this a prefix test: text
    // may follow the version, but nothing may come before the program's name.
    EXPECT_EQ(version.out.rfind(std::string(p.name) + " " + RUNVQ_VERSION, 0), 0u) << version.out;
    const Outcome help = RunProgram(dir.path(), path, {"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name, 0), 0u) << help.out;
    for (const std::string& option : p.options) {
      EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Outcome wrong = RunProgram(dir.path(), path, {"--frobnicate", "5"});
    EXPECT_EQ(wrong.exit_status, 2);
    EXPECT_NE(wrong.err.find("--frobnicate"), std::string::npos) << wrong.err;
  }
}

// An option of the recorder given to the window program is named, not its value.
TEST(ProgramOptions, RunvqNamesTheOptionItDoesNotKnow) {
  const std::string path = recorder_child::ProgramOfBuild("runvq");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "built without SDL";
  testing_support::ScratchDir dir;
  const Outcome run = RunProgram(dir.path(), path, {"--frames", "5"});
  EXPECT_EQ(run.exit_status, 2);
  // The quotes are part of what is searched for, so the option has to be named by itself, without
  // its value 5.
  EXPECT_NE(run.err.find("'--frames'"), std::string::npos) << run.err;
}

// The four programs read one grammar: --opt value and --opt=value alike, and a repeated or
// unknown option is a usage error. --version after the options shows that they were accepted.
TEST(ProgramOptions, OneGrammar) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    const char* said;  // in stderr when the status is 2
  };
  const Case cases[] = {
      {"runvq", {"--size=800x600", "--version"}, 0, ""},
      {"runvq", {"--size", "800x600", "--version"}, 0, ""},
      {"runvq", {"--size=abc", "--version"}, 2, "'abc'"},
      {"runvq", {"--dir", "a", "--dir=b", "--version"}, 2, "--dir given twice"},
      {"runvq", {"--fullscreen=yes", "--version"}, 2, "--fullscreen takes no value"},
      // A number's refusal gives the numbers taken, not only their name.
      {"runvq",
       {"--display", "99", "--version"},
       2,
       "--display takes a number from 0 to 63, not '99'"},
      {"runvq-record", {"--frames=10", "--version"}, 0, ""},
      {"runvq-record", {"--frames", "10", "--key=3:up", "--key", "4:down", "--version"}, 0, ""},
      {"runvq-record", {"--frames", "3", "--frames", "5", "--version"}, 2, "--frames given twice"},
      {"runvq-record", {"--frames=abc", "--version"}, 2, "--frames"},
      {"runvq-record", {"--version", "--version"}, 2, "--version given twice"},
      {"gfxtool", {"list", "--palette=p.pal", "--version"}, 0, ""},
      {"gfxtool", {"--palette", "a", "--palette=b", "--version"}, 2, "--palette given twice"},
      {"gfxtool", {"--exact=1", "--version"}, 2, "--exact takes no value"},
      {"paltool", {"--from=rgb", "--to", "pal", "--version"}, 0, ""},
      {"paltool", {"--to", "pal", "--to=rgb", "--version"}, 2, "--to given twice"},
      {"paltool", {"--from=png", "--version"}, 2, "'png'"},
      {"paltool", {"--help", "--frobnicate"}, 2, "unknown option '--frobnicate'"},
  };
  testing_support::ScratchDir dir;
  for (const Case& c : cases) {
    std::string shown = c.program;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    const std::string path = recorder_child::ProgramOfBuild(c.program);
    if (!std::filesystem::exists(path)) continue;  // runvq without SDL
    const Outcome run = RunProgram(dir.path(), path, c.args);
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out.rfind(std::string(c.program) + " " + RUNVQ_VERSION, 0), 0u) << run.out;
    } else {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(std::string("usage: ") + c.program), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

// An empty name of a file or folder (a variable that was never set, say) names nothing: the
// system would take it for the current folder, where gfxtool unpack would write its sprites.
// Every program refuses it as a usage error before it reads or writes anything.
TEST(ProgramOptions, AnEmptyNameIsAUsageErrorAndTouchesNothing) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* said;
  };
  const char* kEmpty = "an empty argument names no file or folder";
  const Case cases[] = {
      {"gfxtool", {"unpack", "in.gfx", ""}, kEmpty},
      {"gfxtool", {"unpack", "", "out"}, kEmpty},
      {"gfxtool", {"pack", "", "dot.png"}, kEmpty},
      {"gfxtool", {"pack", "out.gfx", ""}, kEmpty},
      {"gfxtool", {"list", ""}, kEmpty},
      {"gfxtool", {"pack", "out.gfx", "dot.png", "--palette="}, "--palette needs a file"},
      {"gfxtool", {""}, kEmpty},
      {"paltool", {"convert", "in.rgb", "", "--to", "pal"}, kEmpty},
      {"paltool", {"convert", "", "out.pal", "--to", "pal"}, kEmpty},
      {"paltool", {"swatch", "in.rgb", ""}, kEmpty},
      {"paltool", {"show", ""}, kEmpty},
      {"runvq-record", {"--frames", "3", "--dump", ""}, "--dump needs a folder"},
      {"runvq-record", {"--frames", "3", "--png="}, "--png needs a folder"},
      {"runvq-record", {"--frames", "3", "--gif", ""}, "--gif needs a file name"},
      {"runvq-record", {"--frames", "3", "--dir", ""}, "--dir needs a folder"},
      {"runvq-record", {"--frames", "3", ""}, kEmpty},
      {"runvq", {"--dir="}, "--dir needs a folder"},
      {"runvq", {""}, kEmpty},
  };
  for (const Case& c : cases) {
    std::string shown = c.program;
    for (const std::string& a : c.args) shown += " '" + a + "'";
    SCOPED_TRACE(shown);
    const std::string path = recorder_child::ProgramOfBuild(c.program);
    if (!std::filesystem::exists(path)) continue;  // runvq without SDL
    testing_support::ScratchDir dir;
    recorder_outputs::WriteStartUpFiles(dir.path());
    testing_support::WriteFile(dir.path() / "in.gfx", testing_support::SheetFile({8, 1, 0x0707}));
    testing_support::WriteFile(dir.path() / "in.rgb", std::string(768, '\x11'));
    const auto before = recorder_child::Snapshot(dir.path());
    const Outcome run = RunProgram(dir.path(), path, c.args);
    EXPECT_EQ(run.exit_status, 2) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string("usage: ") + c.program), std::string::npos) << run.err;
    EXPECT_EQ(recorder_child::Snapshot(dir.path()), before);
  }
}

}  // namespace
