// SPDX-License-Identifier: GPL-2.0-or-later
// A relative name is named from the current folder, as the system takes it; an absolute one, and
// an empty one, stay as they are.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::ScratchDir;

TEST(AbsolutePath, NamesARelativeNameFromTheCurrentFolder) {
  ScratchDir scratch;
  const std::string here = platform::CurrentFolder();
  ASSERT_FALSE(here.empty());
  struct Case {
    std::string given;
    std::string want;
  };
  const Case cases[] = {
      {"frames", here + "/frames"},
      {"a/b.gif", here + "/a/b.gif"},
      {"", ""},
      {here + "/x", here + "/x"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::AbsolutePath(c.given), c.want) << c.given;
}

#ifndef _WIN32
// A removed current folder cannot be told: the name is given back as it is, not as "/name".
TEST(AbsolutePath, KeepsTheNameWhenTheCurrentFolderIsGone) {
  ScratchDir scratch;
  ASSERT_EQ(platform::MakeFolder("gone", platform::FolderMode::Private), 0);
  ASSERT_EQ(platform::EnterFolder("gone"), 0);
  ASSERT_EQ(platform::RemoveEmptyFolder(scratch.path().string() + "/gone"), 0);
  EXPECT_EQ(platform::AbsolutePath("frames"), "frames");
}
#endif

}  // namespace
