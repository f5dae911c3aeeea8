// SPDX-License-Identifier: GPL-2.0-or-later
// The choice of the files' folder from --dir, the current folder and the environment.
#include "apps/files_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/utf8_path.h"
#include "tests/support/test_support.h"

namespace {

using apps::FolderSource;

struct Case {
  const char* name;
  std::optional<std::string> given;
  std::optional<std::string> xdg_data_home;
  std::optional<std::string> home;
  const char* current_file;  // a start-up file in the current folder, or nullptr
  FolderSource source;
  const char* path;  // nullptr: no folder, an error
};

// "{root}" starts a path that is absolute on this system: nothing on POSIX, the drive on Windows,
// where "/x" is relative to the current drive. "{cwd}" starts one in the current folder.
std::string Expand(std::string text, const std::string& root, const std::string& cwd) {
  if (text.starts_with("{root}")) text.replace(0, 6, root);
  if (text.starts_with("{cwd}")) text.replace(0, 5, cwd);
  return text;
}

std::optional<std::string> Expand(const std::optional<std::string>& text, const std::string& root,
                                  const std::string& cwd) {
  if (!text) return text;
  return Expand(*text, root, cwd);
}

TEST(ChooseFilesFolder, FollowsDirThenCurrentThenPerUser) {
  const Case cases[] = {
      {"dir wins over everything", "{root}/games/vq", "{root}/x", "{root}/home/u", "vq.cfg",
       FolderSource::Given, "{root}/games/vq"},
      {"relative dir from the current folder", "mods/../vq/", std::nullopt, std::nullopt, nullptr,
       FolderSource::Given, "{cwd}/vq"},
      {"any one start-up file makes it the current folder", std::nullopt, "{root}/x",
       "{root}/home/u", "Pal1.Pal", FolderSource::Current, "{cwd}"},
      {"XDG_DATA_HOME", std::nullopt, "{root}/data/", "{root}/home/u", nullptr,
       FolderSource::PerUser, "{root}/data/runvq"},
      {"empty XDG_DATA_HOME falls to HOME", std::nullopt, "", "{root}/home/u", nullptr,
       FolderSource::PerUser, "{root}/home/u/.local/share/runvq"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "data", "{root}/home/u", nullptr,
       FolderSource::PerUser, "{root}/home/u/.local/share/runvq"},
      {"neither set", std::nullopt, std::nullopt, std::nullopt, nullptr, FolderSource::PerUser,
       nullptr},
      {"relative HOME is no home", std::nullopt, std::nullopt, "u", nullptr, FolderSource::PerUser,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    const std::string cwd = platform::Utf8FromPath(std::filesystem::current_path());
    const std::string root = platform::Utf8FromPath(std::filesystem::current_path().root_name());
    if (c.current_file != nullptr) testing_support::WriteFile(c.current_file, "x");
    testing_support::WriteFile("vq.EXE", "not a start-up file");
    apps::Surroundings where{Expand(c.xdg_data_home, root, cwd), Expand(c.home, root, cwd), cwd,
                             "/usr/bin/runvq"};
    const apps::FolderChoice choice = apps::ChooseFilesFolder(Expand(c.given, root, cwd), where);
    EXPECT_EQ(choice.source, c.source);
    if (c.path == nullptr) {
      EXPECT_NE(choice.error.find("neither XDG_DATA_HOME nor HOME"), std::string::npos)
          << choice.error;
    } else {
      EXPECT_EQ(choice.error, "");
      EXPECT_EQ(choice.path, Expand(std::string(c.path), root, cwd));
    }
  }
}

}  // namespace
