// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg's saves and reads where only POSIX has the file: a link and a mode kept, a FIFO and
// a device never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/sdl/window_config.h"
#include "tests/host/sdl/window_files.h"

namespace {

using host::sdl::Size;
using window_test::Slurp;
using window_test::Spit;
using window_test::TempFolder;
using window_test::With;

// Saved through its link, which stays a link, and with its own permissions.
TEST(WindowConfig, SaveKeepsALinkAndTheFilesMode) {
  TempFolder temp;
  const std::string real = temp.path + "/dotfiles-window.cfg";
  const std::string path = temp.path + "/window.cfg";
  Spit(real, "size = 800x600\n");
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
  const host::sdl::ParsedConfig as_read = host::sdl::LoadWindowConfig(path);
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, as_read, With({}, Size{1000, 750})), "");
  struct stat link {};
  ASSERT_EQ(lstat(path.c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(Slurp(real), "size = 1000x750\n");
  struct stat target {};
  ASSERT_EQ(stat(real.c_str(), &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 0600u);
}

// A window.cfg that is there but cannot be read without waiting or without end is said once and
// never replaced: a FIFO (read without waiting for a writer), a link to /dev/zero.
TEST(WindowConfig, AFifoOrADeviceIsNeverReplaced) {
  TempFolder temp;
  const std::string fifo = temp.path + "/fifo.cfg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = temp.path + "/zero.cfg";
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  for (const std::string& path : {fifo, zero}) {
    const host::sdl::ParsedConfig as_read = host::sdl::LoadWindowConfig(path);
    EXPECT_FALSE(as_read.unreadable.empty()) << path;
    EXPECT_NE(as_read.unreadable.find("not remembered"), std::string::npos) << as_read.unreadable;
    EXPECT_EQ(host::sdl::SaveWindowConfig(path, as_read, With(true, Size{1000, 750})), "") << path;
  }
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(zero.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
