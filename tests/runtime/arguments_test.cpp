// SPDX-License-Identifier: GPL-2.0-or-later
// The one argument grammar: both spellings of a value, and every usage error, on a small table.
#include "runtime/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Taken {
  bool flag = false;
  std::string out;
  std::string size;
  std::vector<std::string> keys;
};

struct Case {
  std::vector<std::string> args;
  std::string error;  // empty: accepted
  std::string size = {};
  std::vector<std::string> positional = {};
  std::vector<std::string> keys = {};
  bool flag = false;
};

TEST(Arguments, Grammar) {
  const Case cases[] = {
      {{}, ""},
      {{"--size", "8x6"}, "", "8x6"},
      {{"--size=8x6"}, "", "8x6"},
      {{"--size="}, "", ""},                 // an empty value is the row's to refuse
      {{"--size", "--flag"}, "", "--flag"},  // the next argument is the value, whatever it is
      {{"--size=a=b"}, "", "a=b"},
      {{"-f", "in", "-", "out"}, "", "", {"in", "-", "out"}, {}, true},
      {{"--", "--flag", "-x"}, "", "", {"--flag", "-x"}},
      {{"--key", "1:up", "--key=2:x"}, "", "", {}, {"1:up", "2:x"}},
      {{"--out=d", "x"}, "", "", {"x"}},
      {{"--size=abc"}, "--size refuses 'abc'"},
      {{"--size"}, "--size needs a value"},
      {{"--flag=yes"}, "--flag takes no value"},
      {{"--flag", "--flag"}, "--flag given twice"},
      {{"--flag", "-f"}, "--flag given twice"},
      {{"--size", "1x1", "--size=2x2"}, "--size given twice"},
      {{"--sizes", "1x1"}, "unknown option '--sizes'"},
      {{"--frames=10"}, "unknown option '--frames'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--flag", "--bad", "--size"}, "unknown option '--bad'"},  // the first error is told
      // A name of nothing, whether an option's value or a positional argument.
      {{"--out="}, "--out needs a folder"},
      {{"--out", ""}, "--out needs a folder"},
      {{"in", ""}, "an empty argument names no file or folder"},
      {{"--", ""}, "an empty argument names no file or folder"},
      {{"", "--bad"}, "an empty argument names no file or folder"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    Taken taken;
    const std::vector<runtime::OptionRow> rows = {
        runtime::FlagRow("--flag", taken.flag, "-f"),
        runtime::NameRow("--out", taken.out, "a folder"),
        {"--size", true,
         [&taken](const std::string& value) {
           if (value == "abc") return std::string("--size refuses 'abc'");
           taken.size = value;
           return std::string();
         }},
        {.name = "--key",
         .takes_value = true,
         .take =
             [&taken](const std::string& value) {
               taken.keys.push_back(value);
               return std::string();
             },
         .repeats = true},
    };
    const runtime::ReadArguments read = runtime::ReadCommandLine(c.args, rows);
    EXPECT_EQ(read.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(taken.size, c.size);
    EXPECT_EQ(read.positional, c.positional);
    EXPECT_EQ(taken.keys, c.keys);
    EXPECT_EQ(taken.flag, c.flag);
  }
}

}  // namespace
