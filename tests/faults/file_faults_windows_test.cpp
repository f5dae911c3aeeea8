// SPDX-License-Identifier: GPL-2.0-or-later
// The file fault tables' faults that only Windows puts in a program's way: another program that
// holds the old file (for a moment, for long, for reading only) or an input, a path past MAX_PATH,
// names outside the Basic Multilingual Plane, a name that differs only in case, and the names
// Windows keeps for devices or changes (a trailing dot or space). Each run ends with its message in
// the same words as on POSIX, or does its work, and leaves only what it meant to.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/file_faults.h"

namespace {

namespace fs = std::filesystem;
using file_faults::Expect;
using file_faults::Fault;
using file_faults::OldFile;
using file_faults::Output;
using recorder_child::Outcome;
using testing_support::WriteFile;

constexpr const char* kHeld = "another program has the file open";

// The old file, under its name in capitals: Windows finds it by the name in any case.
std::string OldFileInCapitals(const fs::path&, const fs::path& out, const Output& o) {
  std::string upper = o.file;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  WriteFile(out / upper, o.old_contents);
  return "";
}

// The program started by windows_hold_file, which holds the old file meanwhile, as the fault
// asks.
Outcome RunHolding(const fs::path& dir, const Output& o, const Fault& f) {
  if (f.hold.empty()) return file_faults::RunDirectly(dir, o, f);
  std::vector<std::string> args = f.hold;
  args.push_back(platform::Utf8FromPath(dir / o.folder / o.file));
  args.push_back(recorder_child::ProgramOfBuild(o.program));
  args.insert(args.end(), o.args.begin(), o.args.end());
  return recorder_child::RunProgram(dir, recorder_child::ProgramOfBuild("windows_hold_file"), args);
}

// A folder name of 100 characters: three of them take every path past MAX_PATH (260).
const std::string kLongName = std::string(96, 'l') + "long";
const std::string kPastMaxPath = kLongName + "/" + kLongName + "/" + kLongName;

// A face and a letter of the Deseret alphabet, each a pair of UTF-16 units.
constexpr const char* kOutsideBmp = "\xF0\x9F\x98\x80 \xF0\x90\x90\xB7";

// The replace waits a bounded two seconds for a hold to end: one of one second ends in time, one
// that lasts past the bound gives the message, and so does a reader that lets others only read.
const std::vector<Fault> kFaults = {
    {.name = "HeldBriefly",
     .make = OldFile,
     .replaced = Expect::Written,
     .new_only = Expect::Kept,
     .hold = {"rw", "rw", "1000"}},
    // Others may read it (the program reads its settings first), but neither write nor remove.
    {.name = "HeldBrieflySharingReads",
     .make = OldFile,
     .replaced = Expect::Written,
     .new_only = Expect::Kept,
     .hold = {"rw", "r", "1000"}},
    {.name = "HeldLong",
     .make = OldFile,
     .replaced = Expect::Refused,
     .new_only = Expect::Kept,
     .words = kHeld,
     .hold = {"rw", "rw", "20000"}},
    {.name = "HeldForReading",
     .make = OldFile,
     .replaced = Expect::Refused,
     .new_only = Expect::Kept,
     .words = kHeld,
     .hold = {"r", "r", "20000"}},
    {.name = "OutsideBmp",
     .make = OldFile,
     .replaced = Expect::Written,
     .new_only = Expect::Kept,
     .run_folder = kOutsideBmp},
    {.name = "CaseOnly",
     .make = OldFileInCapitals,
     .replaced = Expect::Written,
     .new_only = Expect::Kept},
};

class WindowsWriteFault : public testing::TestWithParam<std::tuple<Output, Fault>> {};

TEST_P(WindowsWriteFault, EndsCleanlyAndLeavesOnlyWhatItMeant) {
  file_faults::WriteUnderFault(std::get<0>(GetParam()), std::get<1>(GetParam()), RunHolding);
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, WindowsWriteFault,
                         testing::Combine(testing::ValuesIn(file_faults::Outputs()),
                                          testing::ValuesIn(kFaults)),
                         file_faults::ParamName());

// Another program that reads an input meanwhile: one that lets others read too stands in nobody's
// way; one that shares nothing is named as the cause, and nothing is made.
class WindowsHeldInput : public testing::TestWithParam<file_faults::Input> {};

TEST_P(WindowsHeldInput, IsReadWhenSharedAndNamedWhenNot) {
  const file_faults::Input& in = GetParam();
  for (const char* sharing : {"r", "-"}) {
    SCOPED_TRACE(std::string("sharing ") + sharing);
    testing_support::ScratchDir dir;
    in.inputs(dir.path());
    const std::string contents = testing_support::ReadFile(dir.path() / in.file);
    const auto before = file_faults::Everything(dir.path());
    std::vector<std::string> args = {"r", sharing, "20000",
                                     platform::Utf8FromPath(dir.path() / in.file),
                                     recorder_child::ProgramOfBuild(in.program)};
    args.insert(args.end(), in.args.begin(), in.args.end());
    const Outcome run = recorder_child::RunProgram(
        dir.path(), recorder_child::ProgramOfBuild("windows_hold_file"), args);
    ASSERT_FALSE(run.timed_out);
    if (*sharing == 'r') {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(testing_support::ReadFile(dir.path() / in.file), contents);
    } else {
      EXPECT_NE(run.exit_status, 0);
      EXPECT_NE(run.err.find(in.file), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(kHeld), std::string::npos) << run.err;
      EXPECT_EQ(file_faults::Everything(dir.path()), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryInput, WindowsHeldInput, testing::ValuesIn(file_faults::Inputs()),
                         [](const testing::TestParamInfo<file_faults::Input>& p) {
                           return std::string(p.param.name);
                         });

// An output named on the command line: the program's arguments around its name, and a name of
// the output's kind.
struct NamedOutput {
  const char* name;
  const char* program;
  std::vector<std::string> before;
  std::vector<std::string> after;
  const char* good_name;
  void (*inputs)(const fs::path& dir);
};

void PrintTo(const NamedOutput& o, std::ostream* os) {
  *os << o.name;
}

const NamedOutput kNamedOutputs[] = {
    {"Gif", "runvq-record", {"--frames", "3", "--gif"}, {}, "g.gif", file_faults::StartUpFiles},
    {"Png", "runvq-record", {"--frames", "3", "--png"}, {}, "frames", file_faults::StartUpFiles},
    {"Dump", "runvq-record", {"--frames", "3", "--dump"}, {}, "frames", file_faults::StartUpFiles},
    {"Sheet", "gfxtool", {"pack"}, {"dot.png"}, "s.gfx", file_faults::ToolInputs},
    {"Unpacked", "gfxtool", {"unpack", "in.gfx"}, {}, "sprites", file_faults::ToolInputs},
    {"Palette",
     "paltool",
     {"convert", "in.rgb"},
     {"--to", "pal"},
     "p.pal",
     file_faults::ToolInputs},
    {"Swatch", "paltool", {"swatch", "in.rgb"}, {}, "s.png", file_faults::ToolInputs},
};

Outcome RunNamed(const fs::path& dir, const NamedOutput& o, const std::string& name) {
  std::vector<std::string> args = o.before;
  args.push_back(name);
  args.insert(args.end(), o.after.begin(), o.after.end());
  return recorder_child::RunProgram(dir, recorder_child::ProgramOfBuild(o.program), args);
}

struct BadName {
  const char* name;
  const char* file;
  const char* why;
};

void PrintTo(const BadName& b, std::ostream* os) {
  *os << b.name;
}

// Windows would open a device, or a file of another name, than the one named: each a usage
// error before anything is made, with its reason. (Under wine as on Windows, "con.gif" is the
// console and "trail.gif. " is trail.gif.)
const BadName kBadNames[] = {
    {"Console", "con.gfx", "Windows keeps that name for a device"},
    {"Port", "Com1.gfx", "Windows keeps that name for a device"},
    {"NullDevice", "NUL", "Windows keeps that name for a device"},
    {"TrailingSpace", "trail.gfx ", "Windows drops a dot or a space at the end of a name"},
    {"TrailingDot", "dots.gfx.", "Windows drops a dot or a space at the end of a name"},
    {"FolderWithTrailingDot", "dir./s.gfx", "Windows drops a dot or a space at the end of a name"},
    {"Stream", "s.gfx:hidden", "Windows allows none of"},
    {"Wildcard", "s?.gfx", "Windows allows none of"},
};

class WindowsName : public testing::TestWithParam<std::tuple<NamedOutput, BadName>> {};

TEST_P(WindowsName, IsAUsageErrorAndMakesNothing) {
  const auto& [o, bad] = GetParam();
  testing_support::ScratchDir dir;
  o.inputs(dir.path());
  const auto before = file_faults::Everything(dir.path());
  const Outcome run = RunNamed(dir.path(), o, bad.file);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_status, 2) << run.err;
  EXPECT_NE(run.err.find(bad.why), std::string::npos) << run.err;
  EXPECT_EQ(file_faults::Everything(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(EveryNamedOutput, WindowsName,
                         testing::Combine(testing::ValuesIn(kNamedOutputs),
                                          testing::ValuesIn(kBadNames)),
                         file_faults::ParamName());

// A path longer than MAX_PATH (260 UTF-16 units), from a folder whose own name is short: the
// output is written, or the run says that the name is too long and leaves nothing.
class WindowsPastMaxPath : public testing::TestWithParam<NamedOutput> {};

TEST_P(WindowsPastMaxPath, IsWrittenOrRefusedAsTooLong) {
  const NamedOutput& o = GetParam();
  testing_support::ScratchDir dir;
  o.inputs(dir.path());
  fs::create_directories(dir.path() / kPastMaxPath);
  const std::string name = kPastMaxPath + "/" + o.good_name;
  ASSERT_GT(fs::absolute(name).wstring().size(), 260u);
  // The test's own listing reaches so far only through the long form of the name.
  const fs::path whole(L"\\\\?\\" + fs::absolute(dir.path()).make_preferred().wstring());
  const auto before = file_faults::Everything(whole);
  const Outcome run = RunNamed(dir.path(), o, name);
  ASSERT_FALSE(run.timed_out);
  if (run.exit_status == 0) {
    EXPECT_TRUE(fs::exists(whole / fs::path(name).make_preferred())) << run.err;
  } else {
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("File name too long"), std::string::npos) << run.err;
    EXPECT_EQ(file_faults::Everything(whole), before);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryNamedOutput, WindowsPastMaxPath, testing::ValuesIn(kNamedOutputs),
                         [](const testing::TestParamInfo<NamedOutput>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
