// SPDX-License-Identifier: GPL-2.0-or-later
// The page's query: frames=N&keys=R:NAME,R:NAME,... runs the recorder's script on the virtual
// clock; no query runs in real time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emu/key_script.h"

namespace host::web {

struct PageOptions {
  bool deterministic = false;
  int64_t frames = 700;  // the recorder's default, when only keys are given
  std::vector<emu::ScriptedKey> keys;
  // Parameters the page does not take, as written: named to the user, then left alone, since
  // the sites that host a page add their own.
  std::vector<std::string> ignored;
};

// Returns an empty string, or what is wrong with the query. Percent escapes and '+' are decoded;
// a message shows the text with every byte that is not printable ASCII as %XX again.
std::string ParsePageQuery(std::string_view query, PageOptions& options);

}  // namespace host::web
