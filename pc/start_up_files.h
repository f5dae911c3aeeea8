// SPDX-License-Identifier: GPL-2.0-or-later
// The names of the files the program starts from and the game it hands over to, as they stand in
// the files' folder: the program, the hosts that stage them and the apps that choose the folder
// all spell them from here.
#pragma once

#include <array>
#include <string_view>

namespace pc {

inline constexpr const char* kLogoFile = "logo.gfx";
inline constexpr const char* kPaletteFile = "Pal1.Pal";
inline constexpr const char* kSettingsFile = "vq.cfg";
inline constexpr const char* kGameFile = "vq.EXE";

// The files a folder must hold for the program to start, in the order the messages name them.
inline constexpr std::array<const char*, 3> kStartUpFiles = {kLogoFile, kPaletteFile,
                                                             kSettingsFile};
// The same as a message writes them.
inline constexpr std::string_view kStartUpFileList = "logo.gfx, Pal1.Pal, vq.cfg";

consteval bool ListNamesTheStartUpFiles() {
  std::string_view rest = kStartUpFileList;
  for (std::string_view name : kStartUpFiles) {
    if (!rest.starts_with(name)) return false;
    rest.remove_prefix(name.size());
    if (rest.starts_with(", ")) rest.remove_prefix(2);
  }
  return rest.empty();
}
static_assert(ListNamesTheStartUpFiles());

// The bundled files a host stages beside the user's settings.
inline constexpr std::array<const char*, 2> kBundledFiles = {kLogoFile, kPaletteFile};

}  // namespace pc
