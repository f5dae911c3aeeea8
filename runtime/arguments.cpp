// SPDX-License-Identifier: GPL-2.0-or-later
// The one argument grammar. A repeated option is refused rather than the last one winning, so
// that a script that sets an option twice learns which one it meant before it runs.
#include "runtime/arguments.h"

#include "runtime/safe_text.h"

namespace runtime {

ReadArguments ReadCommandLine(std::span<const std::string> args, std::span<const OptionRow> rows) {
  ReadArguments read;
  std::vector<bool> seen(rows.size(), false);
  // A refusal quotes what was typed: shown safe for the terminal and cut, as every message
  // that names outside text is, whichever row wrote it.
  auto refuse = [&read](const std::string& why) {
    read.error = SafeText(why, kArgumentMessageBytes);
    return read;
  };
  bool options_end = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) return refuse("an empty argument names no file or folder");
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      read.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inline_value = false;
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    size_t k = 0;
    while (k < rows.size() && rows[k].name != name &&
           (rows[k].alias.empty() || rows[k].alias != name)) {
      ++k;
    }
    if (k == rows.size()) return refuse("unknown option '" + name + "'");
    const OptionRow& row = rows[k];
    const std::string shown(row.name);
    if (seen[k] && !row.repeats) return refuse(shown + " given twice");
    seen[k] = true;
    if (row.takes_value && !inline_value) {
      if (i + 1 >= args.size()) return refuse(shown + " needs a value");
      value = args[++i];
    } else if (!row.takes_value && inline_value) {
      return refuse(shown + " takes no value");
    }
    if (!row.names.empty() && value.empty())
      return refuse(shown + " needs " + std::string(row.names));
    if (std::string why = row.take(value); !why.empty()) return refuse(why);
  }
  return read;
}

void RefusePositional(ReadArguments& read) {
  if (read.error.empty() && !read.positional.empty()) {
    read.error =
        SafeText("unexpected argument '" + read.positional[0] + "'", kArgumentMessageBytes);
  }
}

OptionRow FlagRow(std::string_view name, bool& flag, std::string_view alias) {
  return {name, false,
          [&flag](const std::string&) {
            flag = true;
            return std::string();
          },
          alias};
}

OptionRow NameRow(std::string_view name, std::string& value, std::string_view names) {
  return {.name = name,
          .takes_value = true,
          .take =
              [&value](const std::string& given) {
                value = given;
                return std::string();
              },
          .names = names};
}

ReadArguments ReadCommandLine(int argc, const char* const* argv, std::span<const OptionRow> rows) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ReadCommandLine(args, rows);
}

}  // namespace runtime
