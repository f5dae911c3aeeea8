// SPDX-License-Identifier: GPL-2.0-or-later
// The user's folders on Windows: the data and the settings in the roaming application data
// folder, the pictures in the Pictures folder, the profile as the home; never a user-dirs.dirs.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "platform/user_folders.h"
#include "platform/windows_support.h"
#include "runtime/user_folders.h"

namespace {

// A variable of the environment that the system sets up for each user, in the program's spelling.
std::string Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value == nullptr ? std::string() : platform::Utf8Path(value);
}

TEST(UserFoldersOnWindows, AreTheShellsFoldersOfTheUser) {
  const std::string app_data = Variable(L"APPDATA");
  const std::string profile = Variable(L"USERPROFILE");
  ASSERT_FALSE(app_data.empty());
  ASSERT_FALSE(profile.empty());
  ASSERT_EQ(app_data.find('\\'), std::string::npos) << app_data;

  const runtime::XdgEnvironment env = platform::UserFoldersOfThisProcess();
  EXPECT_EQ(env.home, profile);
  EXPECT_EQ(runtime::DataHome(env), app_data);
  EXPECT_EQ(runtime::ConfigHome(env), app_data);
  // The known folder, at its default place in the profile.
  EXPECT_EQ(runtime::PicturesFolder(env), profile + "/Pictures");
}

}  // namespace
