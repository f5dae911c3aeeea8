// SPDX-License-Identifier: GPL-2.0-or-later
// The tests' scratch folder goes with everything in it, whatever a test left read-only: files
// (on Windows, the read-only attribute) and folders, at the top and further down.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ScratchDir, GoesWithWhatATestLeftReadOnly) {
  std::optional<testing_support::ScratchDir> scratch(std::in_place);
  const fs::path top = scratch->path();
  fs::create_directories(top / "deep" / "deeper");
  for (const fs::path& file : {top / "top.txt", top / "deep" / "deeper" / "down.txt"}) {
    testing_support::WriteFile(file, "kept?");
    fs::permissions(file, fs::perms::owner_read);
  }
  fs::permissions(top / "deep" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(top / "deep", fs::perms::owner_read | fs::perms::owner_exec);

  scratch.reset();
  EXPECT_FALSE(fs::exists(top));
}

}  // namespace
