// SPDX-License-Identifier: GPL-2.0-or-later
// user-dirs.dirs as the desktop writes it, and what else may stand in its place: a FIFO or a
// link to /dev/zero neither hangs nor exhausts memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/user_folders.h"
#include "tests/support/test_support.h"

namespace {

TEST(UserFolders, PicturesFolderReadsUserDirsSafely) {
  testing_support::ScratchDir dir;
  const std::string config = std::filesystem::current_path().string();
  const std::string file = config + "/user-dirs.dirs";
  runtime::XdgEnvironment env;
  env.home = "/home/u";
  env.config_home = config;
  testing_support::WriteFile(file, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  EXPECT_EQ(runtime::PicturesFolder(env), "/home/u/Pictures");
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // a FIFO without a writer: no wait
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // endless zeros: refused, not read
}

}  // namespace
