// SPDX-License-Identifier: GPL-2.0-or-later
// The files' folder where only POSIX has the file or the layout: a FIFO as a start-up file, and
// the bundled files in share/runvq beside the program's bin/.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "apps/files_folder.h"
#include "platform/installed_files.h"
#include "tests/support/test_support.h"

namespace {

// A FIFO named vq.cfg counts: the program then stops on it as the original does, rather than
// going to another folder behind the user's back.
TEST(ChooseFilesFolder, AFifoNamedAsAStartUpFileMakesItTheCurrentFolder) {
  testing_support::ScratchDir dir;
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(mkfifo("vq.cfg", 0600), 0);
  const apps::Surroundings where{"/x", "/home/u", cwd, "/usr/bin/runvq"};
  const apps::FolderChoice choice = apps::ChooseFilesFolder(std::nullopt, where);
  EXPECT_EQ(choice.source, apps::FolderSource::Current);
  EXPECT_EQ(choice.path, cwd);
  EXPECT_EQ(choice.error, "");
}

TEST(BundledFilesFolder, LiesBesideTheProgramsBin) {
  EXPECT_EQ(platform::BundledFilesFolder("/usr/bin/runvq"), "/usr/share/runvq");
  EXPECT_EQ(platform::BundledFilesFolder("/opt/x/bin/runvq-record"), "/opt/x/share/runvq");
}

}  // namespace
