// SPDX-License-Identifier: GPL-2.0-or-later
// File names are UTF-8 text everywhere in the program. std::filesystem takes a narrow string in
// the system's narrow encoding, which on Windows is not UTF-8 for its C++ library: these say
// the encoding outright, so that a folder named in any script works on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace platform
