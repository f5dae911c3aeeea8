// SPDX-License-Identifier: GPL-2.0-or-later
// Where an error stop happened, as the address it prints. The offset is a number written at the
// site itself, so that no edit elsewhere in the file moves it and the address a user reports
// names the same place in the next version; the segment comes from the file's own name.
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

// A stable number for a source file: a hash of its own name, not of where the tree was built.
constexpr uint16_t SegmentOf(std::string_view file_name) {
  if (auto slash = file_name.find_last_of('/'); slash != std::string_view::npos) {
    file_name.remove_prefix(slash + 1);
  }
  uint32_t hash = 2166136261u;
  for (char c : file_name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

struct StopSite {
  uint16_t segment = 0;  // 0000:0000: a call without a site of its own (tests, the tools)
  uint16_t offset = 0;
};

// The stop site numbered number in the file that calls it. Each site of a file keeps its
// number for good: a new site takes a new one, and a number that goes is not given again.
// consteval: the address is worked out while compiling, so a site whose number is not a
// constant does not build, and no call hashes its file's name while the program runs.
consteval StopSite Site(uint16_t number, const char* file = __builtin_FILE()) {
  return {SegmentOf(file), number};
}

}  // namespace runtime
