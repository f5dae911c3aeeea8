// SPDX-License-Identifier: GPL-2.0-or-later
// A command written as one line (a setting, an option's value) read into the words a shell would
// make of it, without a shell: quotes and backslashes only, nothing expanded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

struct CommandWords {
  std::vector<std::string> words;
  std::string error;  // why the line is no command ("an unclosed quote"); empty when it is one
};

// Words are separated by blanks; '...' keeps everything up to the next ' as it is; "..." keeps
// it too except that \ before $ ` " \ stands for that character; outside quotes \ takes the next
// character as it is. $, ;, |, ~, * and the rest are plain characters. A line with no word is an
// error, so that an empty command never stands for a program.
CommandWords SplitCommandWords(std::string_view line);

}  // namespace runtime
