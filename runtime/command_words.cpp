// SPDX-License-Identifier: GPL-2.0-or-later
// The quoting of a POSIX shell's words, and nothing else of the shell.
#include "runtime/command_words.h"

namespace runtime {

CommandWords SplitCommandWords(std::string_view line) {
  CommandWords result;
  std::string word;
  bool in_word = false;  // "" is a word, though an empty one
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) result.words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (++i == line.size()) return {{}, "a backslash at the end"};
      word += line[i];
    } else if (c == '\'') {
      const size_t end = line.find('\'', i + 1);
      if (end == std::string_view::npos) return {{}, "an unclosed '"};
      word += line.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == line.size()) return {{}, "an unclosed \""};
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("$`\"\\").find(line[i + 1]) != std::string_view::npos) {
          ++i;
        }
        word += line[i];
      }
    } else {
      word += c;
    }
  }
  if (in_word) result.words.push_back(std::move(word));
  if (result.words.empty()) result.error = "no command";
  return result;
}

}  // namespace runtime
