// SPDX-License-Identifier: GPL-2.0-or-later
// The file table among what only POSIX systems have: a replaced file's mode, and a file size
// limit of the process's own.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <string>

#include "runtime/file_table.h"
#include "tests/runtime/safe_files_fixture.h"
#include "tests/support/test_support.h"

namespace {

using runtime::FileMode;
using runtime::Module;
using runtime::RunError;
using safe_files_fixture::Contents;
using testing_support::WriteFile;

class FileTableOnPosix : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir_;
};

TEST_F(FileTableOnPosix, WriteTextKeepsTheModeOfTheFileItReplaces) {
  WriteFile("vq.cfg", "old contents\n");
  ASSERT_EQ(chmod("vq.cfg", 0640), 0);
  runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
  runtime::WriteText(1, " 1 \r\n", Module::RUNVQ);
  runtime::CloseFile(1, Module::RUNVQ);
  EXPECT_EQ(Contents(dir_.path()), (std::map<std::string, std::string>{{"vq.cfg", " 1 \r\n"}}));
  struct stat st {};
  ASSERT_EQ(stat("vq.cfg", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileTableOnPosix, RunningOutOfFileSizeIsDiskFullAndKeepsTheOldFile) {
  WriteFile("vq.cfg", "old\n");
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The limit is the process's own, so it is set in a child; SIGXFSZ at its default action,
    // which would end the process, cuts the write short at byte 100.
    signal(SIGXFSZ, SIG_DFL);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
    auto stop = testing_support::CatchErrorStop(
        [] { runtime::WriteText(1, std::string(500, '7'), Module::RUNVQ); });
    bool ok = stop.has_value() && stop->error == RunError::DiskFull && !runtime::IsOpen(1);
    _exit(ok ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(dir_.path()), (std::map<std::string, std::string>{{"vq.cfg", "old\n"}}));
}

}  // namespace
