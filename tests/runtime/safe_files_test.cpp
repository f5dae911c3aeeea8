// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer on its own: what a read accepts, what a replacement and a new file leave behind
// when something is in the way, and text made safe to show.
#include "runtime/safe_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using runtime::FileError;
using runtime::FileProblem;
using runtime::WriteMode;
using runtime::platform::FileKind;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Every name in the folder with what it is: a link its target, a file its bytes.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string& what = seen[entry.path().filename().string()];
    if (entry.is_symlink()) {
      what = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      what = ReadFile(entry.path());
    } else {
      what = "<other>";
    }
  }
  return seen;
}

uint32_t PermissionsOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

struct ReadCase {
  const char* name;
  void (*make)();  // makes "in" in the current folder
  FileProblem problem;
  FileKind kind;
  const char* bytes;  // when read
};

TEST(SafeRead, TakesRegularFilesAndRefusesTheRestWithoutWaiting) {
  const ReadCase cases[] = {
      {"regular", [] { WriteFile("in", "abc"); }, FileProblem::None, FileKind::Regular, "abc"},
      {"exactly the bound", [] { WriteFile("in", "12345678"); }, FileProblem::None,
       FileKind::Regular, "12345678"},
      {"past the bound", [] { WriteFile("in", "123456789"); }, FileProblem::TooLarge,
       FileKind::Regular, nullptr},
      {"link to a file",
       [] {
         WriteFile("t", "xy");
         fs::create_symlink("t", "in");
       },
       FileProblem::None, FileKind::Regular, "xy"},
      {"/dev/null reads as empty", [] { fs::create_symlink("/dev/null", "in"); }, FileProblem::None,
       FileKind::Regular, ""},
      {"missing", [] {}, FileProblem::Refused, FileKind::Regular, nullptr},
      {"dangling link", [] { fs::create_symlink("nothing", "in"); }, FileProblem::Refused,
       FileKind::Regular, nullptr},
      {"folder", [] { fs::create_directory("in"); }, FileProblem::Folder, FileKind::Folder,
       nullptr},
      // No writer: an open that waited would hang the test.
      {"FIFO", [] { ASSERT_EQ(mkfifo("in", 0600), 0); }, FileProblem::NotRegular, FileKind::Fifo,
       nullptr},
      {"/dev/zero", [] { fs::create_symlink("/dev/zero", "in"); }, FileProblem::NotRegular,
       FileKind::Device, nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make();
    std::vector<uint8_t> bytes;
    const FileError e = runtime::ReadWholeFile("in", 8, bytes);
    EXPECT_EQ(e.problem, c.problem) << runtime::Reason(e);
    if (c.problem == FileProblem::NotRegular) {
      EXPECT_EQ(e.kind, c.kind);
    }
    if (c.bytes != nullptr) {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
  }
}

TEST(SafeRead, AFileInAFolderThatIsGoneSaysSo) {
  ScratchDir dir;
  std::vector<uint8_t> bytes;
  EXPECT_EQ(runtime::ReadWholeFile("gone/in", 8, bytes).problem, FileProblem::FolderMissing);
  const FileError e = runtime::ReadWholeFile("in", 8, bytes);
  EXPECT_EQ(runtime::CannotRead("in", e), "cannot read in: No such file or directory");
}

struct InTheWay {
  const char* name;
  void (*make)();  // puts something at "out" in the current folder
  FileProblem problem;
};

// Whatever stands at the name, a failed replacement leaves the folder exactly as it was.
TEST(SafeReplace, RefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
  const InTheWay cases[] = {
      {"dangling link", [] { fs::create_symlink("nothing", "out"); }, FileProblem::DanglingLink},
      {"link loop", [] { fs::create_symlink("out", "out"); }, FileProblem::Refused},
      {"folder", [] { fs::create_directory("out"); }, FileProblem::Folder},
      {"FIFO", [] { ASSERT_EQ(mkfifo("out", 0600), 0); }, FileProblem::NotRegular},
      {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "out"); },
       FileProblem::NotRegular},
      {"folder gone", [] {}, FileProblem::FolderMissing},
      // No write bit at all: read-only even for root.
      {"read-only file",
       [] {
         WriteFile("out", "old");
         fs::permissions("out", fs::perms(0444));
       },
       FileProblem::Refused},
  };
  for (const InTheWay& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make();
    const auto before = Contents(dir.path());
    const std::string name = c.problem == FileProblem::FolderMissing ? "gone/out" : "out";
    const FileError e = runtime::WriteWholeFile(name, Bytes("new"));
    EXPECT_EQ(e.problem, c.problem) << runtime::Reason(e);
    EXPECT_EQ(Contents(dir.path()), before);
  }
}

TEST(SafeReplace, GoesThroughAChainOfLinksAndKeepsTheModes) {
  ScratchDir dir;
  fs::create_directory("real");
  WriteFile("real/file", "old");
  fs::permissions("real/file", fs::perms(0600));
  fs::create_symlink("real/file", "middle");
  fs::create_symlink("middle", "out");

  ASSERT_FALSE(runtime::WriteWholeFile("out", Bytes("new")).Failed());
  EXPECT_EQ(ReadFile("real/file"), "new");
  EXPECT_EQ(PermissionsOf("real/file"), 0600u);
  EXPECT_EQ(Contents(dir.path()),
            (std::map<std::string, std::string>{
                {"middle", "-> real/file"}, {"out", "-> middle"}, {"real", "<other>"}}));
  EXPECT_EQ(Contents("real"), (std::map<std::string, std::string>{{"file", "new"}}));

  // A new file: the usual mode.
  const mode_t mask = umask(027);
  ASSERT_FALSE(runtime::WriteWholeFile("fresh", Bytes("x")).Failed());
  umask(mask);
  EXPECT_EQ(PermissionsOf("fresh"), 0640u);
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

// The process's own limit, with SIGXFSZ at its default action: the write fails, the process
// lives, and the old file stays.
TEST(SafeReplace, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProcess) {
  ScratchDir dir;
  WriteFile("out", "old");
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{1024, 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const FileError e = runtime::WriteWholeFile("out", std::vector<uint8_t>(4096, 'x'));
    _exit(e.problem == FileProblem::Refused && e.err == EFBIG ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"out", "old"}}));
}

TEST(SafeCreate, NeverTakesANameThatIsThere) {
  ScratchDir dir;
  WriteFile("taken", "mine");
  fs::create_symlink("nothing", "dangling");
  const auto before = Contents(dir.path());
  for (const char* name : {"taken", "dangling"}) {
    EXPECT_EQ(runtime::WriteWholeFile(name, Bytes("new"), WriteMode::CreateNew).problem,
              FileProblem::Exists)
        << name;
  }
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
