// SPDX-License-Identifier: GPL-2.0-or-later
// The page's query: frames=N&keys=R:NAME,R:NAME,... runs the recorder's script on the virtual
// clock; no query runs in real time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace webhost {

struct ScriptedKey {
  int64_t retrace;  // the key becomes pending when this retrace begins
  uint16_t key;     // BIOS word
};

struct PageOptions {
  bool deterministic = false;
  int64_t frames = 700;  // the recorder's default, when only keys are given
  std::vector<ScriptedKey> keys;
};

// Returns an empty string, or what is wrong with the query. Percent escapes and '+' are decoded;
// unknown parameters are ignored, as pages ignore what they do not use.
std::string ParsePageQuery(std::string_view query, PageOptions& options);

}  // namespace webhost
