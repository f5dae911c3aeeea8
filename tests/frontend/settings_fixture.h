// SPDX-License-Identifier: GPL-2.0-or-later
// What vq.cfg's tests share: the Options screen's defaults as an old file, the names a folder
// holds, and a fresh program state in a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "frontend/program.h"
#include "frontend/state.h"
#include "tests/support/test_support.h"

namespace settings_test {

// The names vq.cfg's tests speak in, for a test file's `using namespace`.
namespace fs = std::filesystem;
using runtime::Module;
using runtime::RunError;
using testing_support::ReadFile;
using testing_support::WriteFile;

inline constexpr frontend::SettingsRecord kOld = {100, 60, 50, 2400, 960};
inline const std::string kOldBytes =
    " 100 \r\n"
    " 60 \r\n"
    " 50 \r\n"
    " 2400 \r\n"
    " 960 \r\n";

inline std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { frontend::ResetToProgramStart(); }
  void TearDown() override { frontend::ResetToProgramStart(); }
  // vq.cfg holds these bytes and stands alone: a save left no temporary file beside it.
  void ExpectOnlyVqCfg(const std::string& bytes) {
    EXPECT_EQ(ReadFile("vq.cfg"), bytes);
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
  }
  testing_support::ScratchDir dir_;
};

}  // namespace settings_test
