// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer on its own: what a read accepts, what a replacement and a new file leave behind
// when something is in the way, and text made safe to show.
#include "runtime/safe_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/runtime/safe_files_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace safe_files_fixture;

TEST(SafeRead, TakesRegularFilesAndRefusesTheRest) {
  const safe_files_fixture::ReadCase cases[] = {
      {"regular", [] { WriteFile("in", "abc"); }, FileProblem::None, FileKind::Regular, "abc"},
      {"exactly the bound", [] { WriteFile("in", "12345678"); }, FileProblem::None,
       FileKind::Regular, "12345678"},
      {"past the bound", [] { WriteFile("in", "123456789"); }, FileProblem::TooLarge,
       FileKind::Regular, nullptr},
      {"missing", [] {}, FileProblem::Refused, FileKind::Regular, nullptr},
      {"folder", [] { fs::create_directory("in"); }, FileProblem::Folder, FileKind::Folder,
       nullptr},
  };
  safe_files_fixture::ExpectReads(cases);
}

TEST(SafeRead, AFileInAFolderThatIsGoneSaysSo) {
  ScratchDir dir;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(runtime::ReadWholeFile("gone/in", 8, bytes).problem, FileProblem::FolderMissing);
  const FileError e = runtime::ReadWholeFile("in", 8, bytes);
  EXPECT_EQ(runtime::CannotRead("in", e), "cannot read in: No such file or directory");
}

TEST(SafeReplace, RefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
  const safe_files_fixture::InTheWay cases[] = {
      {"folder", [] { fs::create_directory("out"); }, FileProblem::Folder},
      {"folder gone", [] {}, FileProblem::FolderMissing, "gone/out"},
      // No write bit at all: read-only even for root (on Windows, the read-only attribute).
      {"read-only file",
       [] {
         WriteFile("out", "old");
         fs::permissions("out", fs::perms(0444));
       },
       FileProblem::Refused},
  };
  safe_files_fixture::ExpectRefusedReplacements(cases);
}

TEST(SafeReplace, NothingChangesUntilTheCommitAndNothingIsLeftAfterAFailure) {
  ScratchDir dir;
  WriteFile("out", "old");
  {
    runtime::FileWriter writer;
    ASSERT_FALSE(writer.Begin("out", WriteMode::Replace).Failed());
    ASSERT_FALSE(writer.Write(Bytes("half")).Failed());
    EXPECT_EQ(ReadFile("out"), "old");
    EXPECT_EQ(Contents(dir.path()).size(), 2u);  // the old file and the new one beside it
  }                                              // dropped unfinished
  EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"out", "old"}}));

  // A store that refuses (the browser's) drops the new file as well.
  runtime::FileWriter writer;
  ASSERT_FALSE(writer.Begin("out", WriteMode::Replace).Failed());
  ASSERT_FALSE(writer.Write(Bytes("new")).Failed());
  const FileError e = writer.Commit([](const std::string&, const std::string&) { return ENOSPC; });
  EXPECT_EQ(runtime::AsRunError(e), runtime::RunError::DiskFull);
  EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"out", "old"}}));
}

TEST(SafeCreate, NeverTakesANameThatIsThere) {
  ScratchDir dir;
  WriteFile("taken", "mine");
  const auto before = Contents(dir.path());
  EXPECT_EQ(runtime::WriteWholeFile("taken", Bytes("new"), WriteMode::CreateNew).problem,
            FileProblem::Exists);
  EXPECT_EQ(Contents(dir.path()), before);

  // The name taken between the start and the commit: the file that came first stays.
  runtime::FileWriter writer;
  ASSERT_FALSE(writer.Begin("late", WriteMode::CreateNew).Failed());
  ASSERT_FALSE(writer.Write(Bytes("new")).Failed());
  WriteFile("late", "first");
  EXPECT_EQ(writer.Commit().problem, FileProblem::Exists);
  ASSERT_FALSE(runtime::WriteWholeFile("fresh", Bytes("whole"), WriteMode::CreateNew).Failed());
  auto expected = before;
  expected["late"] = "first";
  expected["fresh"] = "whole";
  EXPECT_EQ(Contents(dir.path()), expected);
}

// Names are UTF-8 on every system: a folder and a file in other scripts read, replace and
// create as any other.
TEST(SafeFiles, NamesInOtherScriptsWork) {
  ScratchDir dir;
  const std::string folder = "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string file = folder + "/\xE8\xA8\xAD\xE5\xAE\x9A.cfg";
  fs::create_directory(platform::PathFromUtf8(folder));
  ASSERT_FALSE(runtime::WriteWholeFile(file, Bytes("new"), WriteMode::CreateNew).Failed());
  ASSERT_FALSE(runtime::WriteWholeFile(file, Bytes("newer")).Failed());
  std::vector<uint8_t> bytes;
  ASSERT_FALSE(runtime::ReadWholeFile(file, 8, bytes).Failed());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "newer");
  EXPECT_EQ(Contents(platform::PathFromUtf8(folder)),
            (std::map<std::string, std::string>{{"\xE8\xA8\xAD\xE5\xAE\x9A.cfg", "newer"}}));
  EXPECT_EQ(runtime::WriteWholeFile(file, Bytes("x"), WriteMode::CreateNew).problem,
            FileProblem::Exists);
}

// The names of the longest a system takes: a temporary longer than its file would be refused
// where the file itself is not.
TEST(SafeTemporaries, EveryNameTheSystemTakesCanBeWrittenInEachMode) {
  const std::string e_acute = "\xC3\xA9";
  const std::string sun = "\xE6\x97\xA5";
  std::string accents;
  for (int i = 0; i < 127; ++i) accents += e_acute;
  std::string suns;
  for (int i = 0; i < 85; ++i) suns += sun;
  const std::string names[] = {
      "a",
      std::string(243, 'b'),
      std::string(244, 'c'),
      std::string(249, 'd'),
      std::string(255, 'e'),
      accents + "x",  // 255 bytes, a character cut in two at every cut of a byte
      suns,           // 255 bytes of three-byte characters
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ScratchDir dir;
    const FileError made = runtime::WriteWholeFile(name, Bytes("first"), WriteMode::CreateNew);
    ASSERT_FALSE(made.Failed()) << runtime::Reason(made);
    runtime::FileWriter writer;
    ASSERT_FALSE(writer.Begin(name, WriteMode::Replace).Failed());
    ASSERT_FALSE(writer.Write(Bytes("second")).Failed());
    const auto during = Contents(dir.path());
    ASSERT_EQ(during.size(), 2u);
    const std::string temp =
        during.begin()->first == name ? std::next(during.begin())->first : during.begin()->first;
    // Beside it meanwhile: hidden, marked, named from the file, cut only between characters.
    ASSERT_GT(temp.size(), 12u);
    const std::string stem = temp.substr(1, temp.size() - 12);
    EXPECT_EQ("." + stem + ".runvq-tmp0", temp);
    EXPECT_TRUE(name.starts_with(stem));
    EXPECT_EQ(runtime::SafeText(stem, 1000), stem);
    EXPECT_LE(temp.size(), 255u);
    ASSERT_FALSE(writer.Commit().Failed());
    EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{name, "second"}}));
  }
}

// Temporaries a killed program left beside a file go at its next replacement; those of a
// writer still at work, of other files, and names that only look alike stay.
TEST(SafeTemporaries, LeftOnesGoAtTheNextReplacementAndHeldOnesStay) {
  ScratchDir dir;
  const std::string long_name(255, 'L');
  const std::string long_stem(255 - 12, 'L');
  const std::map<std::string, std::string> unrelated = {
      {".other.runvq-tmp0", "another file's"},
      {"out.runvq-tmp0", "not hidden"},
      {".out.runvq-tmp", "no slot"},
  };
  for (const auto& [name, bytes] : unrelated) WriteFile(name, bytes);
  for (const char* left : {".out.runvq-tmp0", ".out.runvq-tmp3", ".out.runvq-tmp9"}) {
    WriteFile(left, "left behind");
  }
  WriteFile("." + long_stem + ".runvq-tmp5", "left behind");
  WriteFile("out", "old");

  runtime::FileWriter held;
  ASSERT_FALSE(held.Begin("out", WriteMode::Replace).Failed());
  ASSERT_FALSE(held.Write(Bytes("held")).Failed());
  auto expected = unrelated;
  expected["out"] = "old";
  expected[".out.runvq-tmp0"] = "held";  // the first free slot, the left ones all gone
  expected["." + long_stem + ".runvq-tmp5"] = "left behind";  // another file's
  EXPECT_EQ(Contents(dir.path()), expected);

  // A second writer of the same file takes the next slot and leaves the first one's.
  ASSERT_FALSE(runtime::WriteWholeFile("out", Bytes("second")).Failed());
  expected["out"] = "second";
  EXPECT_EQ(Contents(dir.path()), expected);
  ASSERT_FALSE(held.Commit().Failed());
  expected.erase(".out.runvq-tmp0");
  expected["out"] = "held";
  EXPECT_EQ(Contents(dir.path()), expected);

  // A name cut to fit has its temporaries found by the same cut.
  ASSERT_FALSE(runtime::WriteWholeFile(long_name, Bytes("long")).Failed());
  expected.erase("." + long_stem + ".runvq-tmp5");
  expected[long_name] = "long";
  EXPECT_EQ(Contents(dir.path()), expected);
}

TEST(SafeText, ShowsControlsAsEscapesAndKeepsText) {
  const std::pair<std::string, std::string> cases[] = {
      {"scale = Integer", "scale = Integer"},
      // A title change and a screen clear.
      {"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
      {"gr\xC3\xB6\xC3\x9F"
       "e",
       "gr\xC3\xB6\xC3\x9F"
       "e"},
      // The 8-bit CSI, raw and as UTF-8; a cut sequence; an overlong slash.
      {"\x9B"
       "2J",
       "\\x9B2J"},
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},
      {"end\xE2\x82", "end\\xE2\\x82"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(runtime::SafeText(text), shown) << shown;
  EXPECT_EQ(runtime::SafeText(std::string(300, 'a'), 10), "aaaaaaaaaa...");
}

}  // namespace
