// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders by the XDG conventions, and user-dirs.dirs read as any small file is.
#include "runtime/user_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using runtime::XdgEnvironment;

// Where an absolute path starts: "/" here, a drive on Windows (where "/home" is only rooted).
const std::string kRoot = std::filesystem::path("/").is_absolute() ? "" : "C:";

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
  const std::string home = kRoot + "/home/u";
  const Case cases[] = {
      {"HOME alone", Env(home), home + "/.local/share", home + "/.config"},
      {"the variables win", Env(home, kRoot + "/d", kRoot + "/c"), kRoot + "/d", kRoot + "/c"},
      {"empty variables fall to HOME", Env(home, "", ""), home + "/.local/share",
       home + "/.config"},
      {"relative variables are ignored", Env(home, "d", "c"), home + "/.local/share",
       home + "/.config"},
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

// The variable, else the file; a file too large for a user-dirs file is no answer.
TEST(UserFolders, PicturesFolderFromTheVariableElseTheFile) {
  testing_support::ScratchDir dir;
  const std::string config = std::filesystem::current_path().generic_string();
  const std::string file = config + "/user-dirs.dirs";
  const XdgEnvironment env = Env(kRoot + "/home/u", {}, config);
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // no file
  testing_support::WriteFile(file, "XDG_PICTURES_DIR=\"/srv/pics\"\n");
  EXPECT_EQ(runtime::PicturesFolder(env), "/srv/pics");
  EXPECT_EQ(runtime::PicturesFolder(Env(kRoot + "/home/u", {}, config, kRoot + "/pics")),
            kRoot + "/pics");
  testing_support::WriteFile(file, std::string(70 * 1024, '#') + "\nXDG_PICTURES_DIR=\"/x\"\n");
  EXPECT_EQ(runtime::PicturesFolder(env), "");  // not a user-dirs file
}

}  // namespace
