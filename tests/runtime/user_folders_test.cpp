// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders by the XDG conventions, and user-dirs.dirs read as any small file is: a FIFO
// or a link to /dev/zero in its place neither hangs nor exhausts memory.
#include "runtime/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using runtime::XdgEnvironment;

XdgEnvironment Env(std::optional<std::string> home, std::optional<std::string> data = {},
                   std::optional<std::string> config = {},
                   std::optional<std::string> pictures = {}) {
  XdgEnvironment env;
  env.home = std::move(home);
  env.data_home = std::move(data);
  env.config_home = std::move(config);
  env.pictures_dir = std::move(pictures);
  return env;
}

TEST(UserFolders, HomesFromTheVariablesOrHome) {
  struct Case {
    const char* what;
    XdgEnvironment env;
    std::string data, config;
  };
  const Case cases[] = {
      {"HOME alone", Env("/home/u"), "/home/u/.local/share", "/home/u/.config"},
      {"the variables win", Env("/home/u", "/d", "/c"), "/d", "/c"},
      {"empty variables fall to HOME", Env("/home/u", "", ""), "/home/u/.local/share",
       "/home/u/.config"},
      {"relative variables are ignored", Env("/home/u", "d", "c"), "/home/u/.local/share",
       "/home/u/.config"},
      {"nothing", Env({}), "", ""},
      {"a relative HOME is no home", Env("u"), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::DataHome(c.env), c.data) << c.what;
    EXPECT_EQ(runtime::ConfigHome(c.env), c.config) << c.what;
    EXPECT_EQ(runtime::UserDirsFile(c.env), c.config.empty() ? "" : c.config + "/user-dirs.dirs")
        << c.what;
  }
}

TEST(UserFolders, PicturesFromUserDirs) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\n",
       "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "/home/u/Fotos"},
      {"XDG_PICTURES_DIR=\"relative\"\n", ""},  // only absolute paths count
      {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
      {"#XDG_PICTURES_DIR=\"/x\"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::PicturesFromUserDirs(c.text, "/home/u"), c.expected) << c.text;
  }
}

// The variable, else the file; a file that is not a small regular one is no answer, at once.
TEST(UserFolders, PicturesFolderReadsUserDirsSafely) {
  testing_support::ScratchDir dir;
  const std::string config = std::filesystem::current_path().string();
  const std::string file = config + "/user-dirs.dirs";
  const XdgEnvironment env = Env("/home/u", {}, config);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // no file
  testing_support::WriteFile(file, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
  EXPECT_EQ(runtime::PicturesFolder(env), "/home/u/Pictures");
  EXPECT_EQ(runtime::PicturesFolder(Env("/home/u", {}, config, "/pics")), "/pics");
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // a FIFO without a writer: no wait
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // endless zeros: refused, not read
  ASSERT_EQ(unlink(file.c_str()), 0);
  testing_support::WriteFile(file, std::string(70 * 1024, '#') + "\nXDG_PICTURES_DIR=\"/x\"\n");
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // not a user-dirs file
}

}  // namespace
