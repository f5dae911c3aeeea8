// SPDX-License-Identifier: GPL-2.0-or-later
// vq.cfg's refusals that only POSIX makes: a folder removed while it is the current one, a file
// size limit, and permissions that bind a user other than root.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "frontend/settings_file.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace settings_test;

TEST_F(SettingsFile, FolderGoneIsPathNotFound) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(dir_.path() / "gone");
  frontend::state.Settings = kOld;
  EXPECT_ERROR_STOP(frontend::WriteSettings(), RunError::PathNotFound, Module::RUNVQ);
  EXPECT_ERROR_STOP(frontend::ReadSettings(), RunError::PathNotFound, Module::RUNVQ);
  fs::current_path(dir_.path());
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

// Real failures need a process of their own: a file size limit, or a user that permissions bind
// (root writes through them).
constexpr int kReturned = 200;
constexpr int kSetupFailed = 201;
constexpr uid_t kNobody = 65534;

struct ChildOutcome {
  bool setup_failed = false;
  bool stopped = false;
  RunError error = RunError::FileNotFound;
};

template <class Setup>
ChildOutcome WriteSettingsInChild(Setup setup) {
  pid_t pid = fork();
  if (pid == 0) {
    int code = kReturned;
    if (!setup()) _exit(kSetupFailed);
    try {
      frontend::WriteSettings();
    } catch (const runtime::ErrorStopped& stop) {
      code = static_cast<int>(stop.error);
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildOutcome outcome;
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "child did not exit, status " << status;
    return outcome;
  }
  int code = WEXITSTATUS(status);
  outcome.setup_failed = code == kSetupFailed;
  outcome.stopped = code != kReturned && code != kSetupFailed;
  if (outcome.stopped) outcome.error = static_cast<RunError>(code);
  return outcome;
}

// SIGXFSZ left at its default action, as a shell's limit leaves it: the save must not die of it.
bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_DFL);
  rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

TEST_F(SettingsFile, FileSizeLimitIsDiskFullAndKeepsTheOldFile) {
  // 0: the first line fails; 10: the second line is cut short, then refused.
  for (rlim_t limit : {rlim_t{0}, rlim_t{10}}) {
    SCOPED_TRACE(limit);
    WriteFile("vq.cfg", kOldBytes);
    frontend::state.Settings = {20, 12, 10, 0, 240};
    ChildOutcome outcome = WriteSettingsInChild([&] { return LimitFileSize(limit); });
    ASSERT_FALSE(outcome.setup_failed);
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(runtime::ErrorText(outcome.error), runtime::ErrorText(RunError::DiskFull));
    ExpectOnlyVqCfg(kOldBytes);
  }
}

TEST_F(SettingsFile, ReadOnlyFileOrFolderIsRefusedAndKeepsTheOldFile) {
  struct Case {
    const char* why;
    fs::perms file;
    fs::perms folder;
  };
  const Case cases[] = {
      {"read-only file", fs::perms(0444), fs::perms(0755)},
      {"read-only folder", fs::perms(0644), fs::perms(0555)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile("vq.cfg", kOldBytes);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(dir_.path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown("vq.cfg", kNobody, kNobody), 0);
    }
    fs::permissions("vq.cfg", c.file);
    fs::permissions(dir_.path(), c.folder);
    frontend::state.Settings = {20, 12, 10, 0, 240};
    ChildOutcome outcome = WriteSettingsInChild(BecomeUnprivileged);
    fs::permissions(dir_.path(), fs::perms(0755));
    fs::permissions("vq.cfg", fs::perms(0644));
    if (outcome.setup_failed) GTEST_SKIP() << "cannot drop root privileges here";
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(runtime::ErrorText(outcome.error), runtime::ErrorText(RunError::PermissionDenied));
    ExpectOnlyVqCfg(kOldBytes);
  }
}

}  // namespace
