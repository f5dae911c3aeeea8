// SPDX-License-Identifier: GPL-2.0-or-later
// One grammar for every program's command line: a table of options, each with what it does.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// One row of a program's options. An option with a value takes it as the next argument
// (--size 800x600) or after an equals sign (--size=800x600).
struct OptionRow {
  std::string_view name;  // "--size"
  bool takes_value = false;
  // Takes the value (empty for an option without one); returns why it is refused, or "".
  std::function<std::string(const std::string& value)> take;
  std::string_view alias = {};  // another spelling, such as "-h" for "--help"
  bool repeats = false;         // may come more than once (each a new event, as a key)
  // What the value names, for one that is a file or a folder ("a folder"): an empty value names
  // none (it would mean the current folder to the system) and is refused as "--dump needs a
  // folder" before take sees it.
  std::string_view names = {};
};

// A row for an option without a value that sets flag, as --help or --realtime do.
OptionRow FlagRow(std::string_view name, bool& flag, std::string_view alias = {});
// A row whose value is the name of a file or folder, kept in value: --gif FILE.
OptionRow NameRow(std::string_view name, std::string& value, std::string_view names);

// How much of a usage error is shown: enough for any option and its value, not a whole file
// pasted by mistake.
inline constexpr size_t kArgumentMessageBytes = 200;

struct ReadArguments {
  std::vector<std::string> positional;  // the other arguments, in order
  // A usage error, with control bytes written out (runtime::SafeText); empty when the line is
  // good.
  std::string error;
};

// Reads args (without the program's name) against rows, stopping at the first usage error: an
// unknown option, a value missing or given to an option without one, an option given twice
// (unless its row repeats), an empty value of a row that names a file or folder, or a value that
// its row refuses. "-" alone is positional, and everything after "--" is. A positional argument
// (a command, a file, a folder) that is empty is a usage error too: it names nothing, and as a
// file or folder the system would take it for the current folder.
ReadArguments ReadCommandLine(std::span<const std::string> args, std::span<const OptionRow> rows);

// For a program that takes no positional arguments: the first one, if any, becomes the usage
// error "unexpected argument '...'" (unless there is one already).
void RefusePositional(ReadArguments& read);

// The same over main's argv, from argv[1] on.
ReadArguments ReadCommandLine(int argc, const char* const* argv, std::span<const OptionRow> rows);

}  // namespace runtime
