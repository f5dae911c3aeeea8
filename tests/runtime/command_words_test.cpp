// SPDX-License-Identifier: GPL-2.0-or-later
// A command line read as a shell reads its words, with nothing expanded and nothing run.
#include "runtime/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* line;
  std::vector<std::string> words;
  const char* error = "";
};

TEST(CommandWords, SplitAsAShellWithoutExpanding) {
  const Case cases[] = {
      {"dosbox", {"dosbox"}},
      {"  dosbox \t -c  exit  ", {"dosbox", "-c", "exit"}},
      {"dosbox -c \"mount c {dir}\"", {"dosbox", "-c", "mount c {dir}"}},
      {"run 'a b' \"c d\" e\\ f", {"run", "a b", "c d", "e f"}},
      {"run 'it''s'", {"run", "its"}},  // quoted parts join into one word
      {"run a'b c'd", {"run", "ab cd"}},
      {"run '' \"\"", {"run", "", ""}},                  // empty words stay words
      {"run 'a\\b' \"a\\b\"", {"run", "a\\b", "a\\b"}},  // \ is plain in '...', and before b
      {"run \"\\$ \\\" \\\\ \\`\"", {"run", "$ \" \\ `"}},
      {"run \\' \\\"", {"run", "'", "\""}},
      // What a shell would act on is plain text here: nothing is expanded, run or redirected.
      {"run $HOME ~ *.exe; rm -rf / | x > y && z $(id) `id`",
       {"run", "$HOME", "~", "*.exe;", "rm", "-rf", "/", "|", "x", ">", "y", "&&", "z", "$(id)",
        "`id`"}},
      {"", {}, "no command"},
      {"   ", {}, "no command"},
      {"run 'open", {}, "an unclosed '"},
      {"run \"open", {}, "an unclosed \""},
      {"run \"a\\\"", {}, "an unclosed \""},
      {"run a\\", {}, "a backslash at the end"},
  };
  for (const Case& c : cases) {
    const runtime::CommandWords got = runtime::SplitCommandWords(c.line);
    EXPECT_EQ(got.words, c.words) << c.line;
    EXPECT_EQ(got.error, c.error) << c.line;
  }
}

}  // namespace
