// SPDX-License-Identifier: GPL-2.0-or-later
// The choice of the files' folder from --dir, the current folder and the environment.
#include "apps/files_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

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
  const char* path;  // "{cwd}" stands for the current folder; nullptr: no folder, an error
};

TEST(ChooseFilesFolder, FollowsDirThenCurrentThenPerUser) {
  const Case cases[] = {
      {"dir wins over everything", "/games/vq", "/x", "/home/u", "vq.cfg", FolderSource::Given,
       "/games/vq"},
      {"relative dir from the current folder", "mods/../vq/", std::nullopt, std::nullopt, nullptr,
       FolderSource::Given, "{cwd}/vq"},
      {"any one start-up file makes it the current folder", std::nullopt, "/x", "/home/u",
       "Pal1.Pal", FolderSource::Current, "{cwd}"},
      {"a FIFO named vq.cfg counts: its stop is the original's", std::nullopt, "/x", "/home/u",
       "fifo:vq.cfg", FolderSource::Current, "{cwd}"},
      {"XDG_DATA_HOME", std::nullopt, "/data/", "/home/u", nullptr, FolderSource::PerUser,
       "/data/runvq"},
      {"empty XDG_DATA_HOME falls to HOME", std::nullopt, "", "/home/u", nullptr,
       FolderSource::PerUser, "/home/u/.local/share/runvq"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, "data", "/home/u", nullptr,
       FolderSource::PerUser, "/home/u/.local/share/runvq"},
      {"neither set", std::nullopt, std::nullopt, std::nullopt, nullptr, FolderSource::PerUser,
       nullptr},
      {"relative HOME is no home", std::nullopt, std::nullopt, "u", nullptr, FolderSource::PerUser,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    const std::string cwd = std::filesystem::current_path().string();
    if (c.current_file != nullptr) {
      std::string file = c.current_file;
      if (file.rfind("fifo:", 0) == 0) {
        ASSERT_EQ(mkfifo(file.substr(5).c_str(), 0600), 0);
      } else {
        testing_support::WriteFile(file, "x");
      }
    }
    testing_support::WriteFile("vq.EXE", "not a start-up file");
    apps::Surroundings where{c.xdg_data_home, c.home, cwd, "/usr/bin/runvq"};
    const apps::FolderChoice choice = apps::ChooseFilesFolder(c.given, where);
    EXPECT_EQ(choice.source, c.source);
    if (c.path == nullptr) {
      EXPECT_NE(choice.error.find("neither XDG_DATA_HOME nor HOME"), std::string::npos)
          << choice.error;
    } else {
      std::string expected = c.path;
      if (auto at = expected.find("{cwd}"); at != std::string::npos) expected.replace(at, 5, cwd);
      EXPECT_EQ(choice.error, "");
      EXPECT_EQ(choice.path, expected);
    }
  }
}

TEST(BundledFilesFolder, LiesBesideTheProgramsBin) {
  EXPECT_EQ(apps::BundledFilesFolder("/usr/bin/runvq"), "/usr/share/runvq");
  EXPECT_EQ(apps::BundledFilesFolder("/opt/x/bin/runvq-record"), "/opt/x/share/runvq");
}

}  // namespace
