// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer among what only Windows has: NUL, a pipe in a file's place, the names Windows
// keeps for devices or changes, the read-only attribute and a file another handle holds open
// without sharing it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows_support.h"
#include "runtime/safe_files.h"
#include "tests/runtime/safe_files_fixture.h"
#include "tests/support/held_file.h"
#include "tests/support/test_support.h"

namespace {

using namespace safe_files_fixture;

TEST(SafeReadOnWindows, NulReadsAsEmpty) {
  const safe_files_fixture::ReadCase nul[] = {
      {"NUL", [] {}, FileProblem::None, FileKind::Regular, "", "NUL"}};
  safe_files_fixture::ExpectReads(nul);
}

// A pipe whose other end never writes: a read that waited would hang the test.
TEST(SafeReadOnWindows, APipeIsRefusedWithoutWaiting) {
  const std::string name =
      "\\\\.\\pipe\\runvq-safe-files-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(platform::Wide(name).c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::vector<uint8_t> bytes;
  const FileError e = runtime::ReadWholeFile(name, 8, bytes);
  CloseHandle(server);
  EXPECT_EQ(e.problem, FileProblem::NotRegular);
  EXPECT_EQ(e.kind, FileKind::Fifo);
  EXPECT_EQ(runtime::CannotRead("p", e), "cannot read p: it is a FIFO, not a regular file");
}

// A name Windows would take for a device, or change, is refused before anything is written,
// whether the file or a folder to be made has it.
TEST(SafeReplaceOnWindows, RefusesNamesWindowsChanges) {
  struct Case {
    const char* name;
    platform::NameTrouble trouble;
  };
  const Case cases[] = {
      {"NUL", platform::NameTrouble::Device},
      {"con.gif", platform::NameTrouble::Device},
      {"Aux.tar.gz", platform::NameTrouble::Device},
      {"COM9", platform::NameTrouble::Device},
      {"lpt1 .txt", platform::NameTrouble::Device},
      {"dots.", platform::NameTrouble::TrailingDrop},
      {"trail. ", platform::NameTrouble::TrailingDrop},
      {"out.gif:hidden", platform::NameTrouble::Character},
      {"what?.gif", platform::NameTrouble::Character},
      {"a*b", platform::NameTrouble::Character},
      {"<in>", platform::NameTrouble::Character},
      {"pipe|d", platform::NameTrouble::Character},
      {"say\"hi\"", platform::NameTrouble::Character},
      {"tab\tin", platform::NameTrouble::Character},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const FileError e = runtime::WriteWholeFile(c.name, Bytes("new"));
    EXPECT_EQ(e.problem, FileProblem::BadName);
    EXPECT_EQ(e.trouble, c.trouble);
    EXPECT_EQ(runtime::AsRunError(e), runtime::RunError::PathNotFound);
    EXPECT_NE(runtime::NameProblem(std::string("out/") + c.name), "");
    EXPECT_NE(runtime::MakeFolders(std::string(c.name) + "/inside"), "");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  // Names that are no device's and end in no dot: written as named.
  for (const char* fine : {"console.gif", "com10", "nul_", ".hidden", "a.b"}) {
    SCOPED_TRACE(fine);
    EXPECT_EQ(runtime::NameProblem(std::string("./") + fine), "");
  }
  // A drive begins a path; its colon is no stream's.
  for (const char* path : {"C:/out.gif", "z:\\tmp\\out.gif", "C:out.gif", "\\\\?\\C:\\out.gif"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(runtime::NameProblem(path), "");
  }
}

// The read-only attribute is what Windows refuses where POSIX would refuse a mode: "Permission
// denied". A file another program holds without sharing is refused as held, a replacement once
// the wait for its hold is over; the old file stays as it was either way.
TEST(SafeFilesOnWindows, ARefusalOfTheSystemKeepsTheFile) {
  struct Case {
    const char* name;
    bool read_only;  // else held open by a handle that shares nothing
    bool replace;    // else read
  };
  for (const Case& c : {Case{"read-only, replaced", true, true}, Case{"held, read", false, false},
                        Case{"held, replaced", false, true}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteFile("vq.cfg", "old");
    if (c.read_only) fs::permissions("vq.cfg", fs::perms(0444));
    std::optional<testing_support::HeldFile> held;
    if (!c.read_only) {
      held.emplace("vq.cfg");
      ASSERT_EQ(held->WhyNot(), "");
    }
    std::vector<uint8_t> bytes;
    const FileError e = c.replace ? runtime::WriteWholeFile("vq.cfg", Bytes("new"))
                                  : runtime::ReadWholeFile("vq.cfg", 8, bytes);
    held.reset();
    EXPECT_EQ(e.problem, FileProblem::Refused);
    EXPECT_EQ(e.err, c.read_only ? EACCES : ETXTBSY);
    EXPECT_EQ(runtime::AsRunError(e), runtime::RunError::PermissionDenied);
    EXPECT_EQ(c.replace ? runtime::CannotWrite("vq.cfg", e) : runtime::CannotRead("vq.cfg", e),
              std::string("cannot ") + (c.replace ? "write" : "read") + " vq.cfg: " +
                  (c.read_only ? "Permission denied" : "another program has the file open"));
    EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"vq.cfg", "old"}}));
    fs::permissions("vq.cfg", fs::perms(0666));
  }
}

}  // namespace
