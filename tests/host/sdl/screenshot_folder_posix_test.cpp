// SPDX-License-Identifier: GPL-2.0-or-later
// The screenshots' folder when the pictures folder will not take runvq's: the files' folder, and
// a line that says why, since the user looks in the pictures folder first.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/sdl/screenshot_files.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(ScreenshotFolder, SaysWhyWhenThePicturesFolderWillNotTakeOurs) {
  testing_support::ScratchDir scratch;
  const std::string data = (scratch.path() / "data").string();
  fs::create_directory(data);
  struct Case {
    const char* name;
    std::string pictures;
    bool made;  // PICTURES/runvq is the folder
  };
  const fs::path blocked = scratch.path() / "blocked";
  fs::create_directory(blocked);
  testing_support::WriteFile(blocked / "runvq", "a file of that name");
  const fs::path writable = scratch.path() / "writable";
  fs::create_directory(writable);
  const fs::path read_only = scratch.path() / "read-only";
  fs::create_directory(read_only);
  chmod(read_only.c_str(), 0555);
  const Case cases[] = {
      {"a pictures folder that takes it", writable.string(), true},
      {"a file in the way", blocked.string(), false},
      // The kernel's own folder refuses even root.
      {"a folder nobody may write", "/proc", false},
      {"a folder the user may not write", read_only.string(), geteuid() == 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("XDG_PICTURES_DIR", c.pictures.c_str(), 1);
    std::string fallback = "stale";
    const std::string folder = host::sdl::ScreenshotFolder(data, true, &fallback);
    if (c.made) {
      EXPECT_EQ(folder, c.pictures + "/runvq");
      EXPECT_EQ(fallback, "");
    } else {
      EXPECT_EQ(folder, data);
      EXPECT_EQ(fallback.rfind("cannot make " + c.pictures + "/runvq: ", 0), 0u) << fallback;
    }
  }
  // No pictures folder at all is no fault to tell: the files' folder is the place.
  setenv("XDG_PICTURES_DIR", (scratch.path() / "none").c_str(), 1);
  std::string fallback = "stale";
  EXPECT_EQ(host::sdl::ScreenshotFolder(data, true, &fallback), data);
  EXPECT_EQ(fallback, "");
  unsetenv("XDG_PICTURES_DIR");
  chmod(read_only.c_str(), 0755);
}

}  // namespace
