// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer among what only Windows has: NUL, a pipe in a file's place, the read-only
// attribute and a file another handle holds open without sharing it, all in the words the
// layer gives on every system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/windows_support.h"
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
  const HANDLE server =
      CreateNamedPipeW(runtime::platform::Wide(name).c_str(), PIPE_ACCESS_OUTBOUND,
                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  std::vector<uint8_t> bytes;
  const FileError e = runtime::ReadWholeFile(name, 8, bytes);
  CloseHandle(server);
  EXPECT_EQ(e.problem, FileProblem::NotRegular);
  EXPECT_EQ(e.kind, FileKind::Fifo);
  EXPECT_EQ(runtime::CannotRead("p", e), "cannot read p: it is a FIFO, not a regular file");
}

// A replacement onto a device is refused before anything is written.
TEST(SafeReplaceOnWindows, RefusesNul) {
  ScratchDir dir;
  const FileError e = runtime::WriteWholeFile("NUL", Bytes("new"));
  EXPECT_EQ(e.problem, FileProblem::NotRegular);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The read-only attribute and a file held without sharing are what Windows refuses where
// POSIX would refuse a mode: "Permission denied", and the old file as it was.
TEST(SafeFilesOnWindows, ARefusalOfTheSystemIsPermissionDeniedAndKeepsTheFile) {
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
    EXPECT_EQ(e.err, EACCES);
    EXPECT_EQ(runtime::AsRunError(e), runtime::RunError::PermissionDenied);
    EXPECT_EQ(
        c.replace ? runtime::CannotWrite("vq.cfg", e) : runtime::CannotRead("vq.cfg", e),
        std::string("cannot ") + (c.replace ? "write" : "read") + " vq.cfg: Permission denied");
    EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"vq.cfg", "old"}}));
    fs::permissions("vq.cfg", fs::perms(0666));
  }
}

}  // namespace
