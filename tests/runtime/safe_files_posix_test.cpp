// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer among what only POSIX systems have: links, FIFOs and devices in a file's place,
// modes and the umask, and a file size limit.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/safe_files.h"
#include "tests/runtime/safe_files_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace safe_files_fixture;

uint32_t PermissionsOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(SafeRead, FollowsLinksAndRefusesFifosAndDevicesWithoutWaiting) {
  const safe_files_fixture::ReadCase cases[] = {
      {"link to a file",
       [] {
         WriteFile("t", "xy");
         fs::create_symlink("t", "in");
       },
       FileProblem::None, FileKind::Regular, "xy"},
      {"/dev/null reads as empty", [] { fs::create_symlink("/dev/null", "in"); }, FileProblem::None,
       FileKind::Regular, ""},
      {"dangling link", [] { fs::create_symlink("nothing", "in"); }, FileProblem::Refused,
       FileKind::Regular, nullptr},
      // No writer: an open that waited would hang the test.
      {"FIFO", [] { ASSERT_EQ(mkfifo("in", 0600), 0); }, FileProblem::NotRegular, FileKind::Fifo,
       nullptr},
      {"/dev/zero", [] { fs::create_symlink("/dev/zero", "in"); }, FileProblem::NotRegular,
       FileKind::Device, nullptr},
  };
  safe_files_fixture::ExpectReads(cases);
}

TEST(SafeReplace, RefusesLinksToNothingFifosAndDevicesAndLeavesThemAsTheyWere) {
  const safe_files_fixture::InTheWay cases[] = {
      {"dangling link", [] { fs::create_symlink("nothing", "out"); }, FileProblem::DanglingLink},
      {"link loop", [] { fs::create_symlink("out", "out"); }, FileProblem::Refused},
      {"FIFO", [] { ASSERT_EQ(mkfifo("out", 0600), 0); }, FileProblem::NotRegular},
      {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "out"); },
       FileProblem::NotRegular},
  };
  safe_files_fixture::ExpectRefusedReplacements(cases);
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

// A child that begins a replacement of "out", writes a first part and tells the pipe, then goes
// on writing until it is killed (or its parent ends, so that a test that fails leaves no
// writer behind).
pid_t StartWriter(int ready_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  runtime::FileWriter writer;
  if (writer.Begin("out", WriteMode::Replace).Failed()) _exit(3);
  const std::vector<uint8_t> chunk(4096, 'c');
  if (writer.Write(chunk).Failed()) _exit(4);
  if (write(ready_fd, "r", 1) != 1) _exit(5);
  for (int written = 1; written < 60'000; ++written) {
    if (writer.Write(chunk).Failed()) _exit(6);
    usleep(1000);
  }
  _exit(7);
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The lock on a temporary is what tells another program that its writer lives: a replacement
// leaves a running writer's temporary and removes one whose writer was killed (kill -9, which
// no handler sees), over and over.
TEST(SafeTemporaries, ALiveWritersTemporaryStaysAndAKilledOnesGoes) {
  ScratchDir dir;
  WriteFile("out", "old");
  int left = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = StartWriter(ready[1]);
    ASSERT_GT(writer, 0);
    close(ready[1]);  // a writer that ends early ends the read
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);
    close(ready[0]);
    if (got != 1) {
      int status = 0;
      waitpid(writer, &status, 0);
      FAIL() << "the writer did not start: status " << status;
    }
    ASSERT_FALSE(runtime::WriteWholeFile("out", Bytes("beside it")).Failed());
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".out.runvq-tmp0", "out"}));
    EXPECT_EQ(ReadFile("out"), "beside it");
    // Killed at once or some milliseconds into its writing.
    usleep(static_cast<useconds_t>(round % 10) * 1000);
    ASSERT_EQ(kill(writer, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << WEXITSTATUS(status);
    left += static_cast<int>(Names(dir.path()).size()) - 1;
    ASSERT_FALSE(runtime::WriteWholeFile("out", Bytes("after")).Failed());
    EXPECT_EQ(Contents(dir.path()), (std::map<std::string, std::string>{{"out", "after"}}));
  }
  EXPECT_EQ(left, 30);  // each kill left its temporary, which the next replacement removed
}

// A dangling link takes its name as much as a file does.
TEST(SafeCreate, NeverTakesTheNameOfADanglingLink) {
  ScratchDir dir;
  fs::create_symlink("nothing", "dangling");
  const auto before = Contents(dir.path());
  EXPECT_EQ(runtime::WriteWholeFile("dangling", Bytes("new"), WriteMode::CreateNew).problem,
            FileProblem::Exists);
  EXPECT_EQ(Contents(dir.path()), before);
}

}  // namespace
