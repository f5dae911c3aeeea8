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
  fs::create_directory(runtime::PathFromUtf8(folder));
  ASSERT_FALSE(runtime::WriteWholeFile(file, Bytes("new"), WriteMode::CreateNew).Failed());
  ASSERT_FALSE(runtime::WriteWholeFile(file, Bytes("newer")).Failed());
  std::vector<uint8_t> bytes;
  ASSERT_FALSE(runtime::ReadWholeFile(file, 8, bytes).Failed());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "newer");
  EXPECT_EQ(Contents(runtime::PathFromUtf8(folder)),
            (std::map<std::string, std::string>{{"\xE8\xA8\xAD\xE5\xAE\x9A.cfg", "newer"}}));
  EXPECT_EQ(runtime::WriteWholeFile(file, Bytes("x"), WriteMode::CreateNew).problem,
            FileProblem::Exists);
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
