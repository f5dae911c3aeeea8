// SPDX-License-Identifier: GPL-2.0-or-later
// A path as the programs name it in a message: with the system's own separator (a backslash on
// Windows). The standard library spells it here, so that a test does not lean on the programs'
// own way of doing it.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

inline std::string ShownPath(const std::filesystem::path& path) {
  const std::u8string text = std::filesystem::path(path).make_preferred().u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace testing_support
