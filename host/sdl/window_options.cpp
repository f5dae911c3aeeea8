// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line. Each option may come once; --help and --version win over running.
#include "host/sdl/window_options.h"

#include <vector>

#include "runtime/arguments.h"

namespace host::sdl {
namespace {

// "sharp|integer" as a sentence says it: "sharp or integer".
std::string Alternatives(std::string_view values) {
  // A text without '|', such as "WxH", comes back unchanged.
  std::string text;
  for (char c : values) text += c == '|' ? std::string(" or ") : std::string(1, c);
  return text;
}

// The options of one setting's row: a switch and its opposite, or an option with a value.
void AddOptions(const SettingRow& row, WindowSettings& window,
                std::vector<runtime::OptionRow>& options) {
  // A row without a flag, such as position, is set in window.cfg only, so it adds no option.
  if (row.flag.empty()) return;
  if (!row.off_flag.empty()) {
    // Builds the handler for one of the two switches. It keeps references to the row, which lives
    // in the static table, and to window, so window must stay alive for as long as options is
    // used.
    auto set = [&row, &window](std::string_view value) {
      return [&row, &window, value](const std::string&) {
        // write returns a value once the field is set, whichever switch set it: after
        // --fullscreen, a --window finds "yes" here and is refused. This relies on window starting
        // with the field absent.
        if (row.write(window)) {
          return std::string(row.flag) + " and " + std::string(row.off_flag) + " may be given once";
        }
        row.read(value, window);
        return std::string();
      };
    };
    options.push_back({row.flag, false, set("yes")});
    options.push_back({row.off_flag, false, set("no")});
    return;
  }
  // The handler returns an empty string when the value is taken, otherwise the message that
  // refuses it.
  options.push_back({row.flag, true, [&row, &window](const std::string& value) {
                       if (row.read(value, window)) return std::string();
                       // --display 64 is told "a number from 0 to 63" from its range; --scale has
                       // no range, so its values become "sharp or integer".
                       const std::string wanted =
                           row.range.empty() ? Alternatives(row.values) : std::string(row.range);
                       return std::string(row.flag) + " takes " + wanted + ", not '" + value + "'";
                     }});
}

// The files' folder and --verbose are runvq's own options, after the window's.
constexpr std::string_view kDirUsage = "[--dir DIR]";
constexpr std::string_view kVerboseUsage = "[--verbose]";
constexpr std::string_view kDirHelp =
    "  --dir DIR               the folder of logo.gfx, Pal1.Pal and vq.cfg\n"
    "  --verbose               say on standard error what the window chose and why\n";

// The text starts after 26 characters: two spaces, left padded to 22, two more spaces. kDirHelp is
// spaced by hand to the same column, so a new kColumn has to be matched there.
std::string HelpLine(const std::string& left, std::string_view text) {
  constexpr size_t kColumn = 22;
  std::string line(2, ' ');
  line += left;
  // This pads but never cuts. "--scale sharp" is filled to 24 characters with its indent, while a
  // left of 22 or more keeps its length.
  line.resize(left.size() < kColumn ? kColumn + 2 : line.size(), ' ');
  line += "  ";
  line += text;
  line += '\n';
  return line;
}

}  // namespace

std::string UsageText() {
  constexpr size_t kWidth = 80;
  constexpr std::string_view kFirst = "usage: runvq";
  std::vector<std::string> parts;
  for (const SettingRow& row : SettingRows()) {
    if (row.flag.empty()) continue;
    const std::string flag(row.flag);
    parts.push_back(row.off_flag.empty() ? "[" + flag + " " + std::string(row.values) + "]"
                                         : "[" + flag + " | " + std::string(row.off_flag) + "]");
  }
  parts.emplace_back(kDirUsage);
  parts.emplace_back(kVerboseUsage);
  std::string text(kFirst);
  size_t line_length = kFirst.size();
  for (const std::string& part : parts) {
    // The 1 is the space before the part. A part is never split, so one longer than 67 characters
    // would overrun even a fresh line with its indent of 12.
    if (line_length + 1 + part.size() > kWidth) {
      text.push_back('\n');
      text.append(kFirst.size(), ' ');
      line_length = kFirst.size();
    }
    text.push_back(' ');
    text.append(part);
    line_length += 1 + part.size();
  }
  text.append("\n       runvq --help | --version\n");
  return text;
}

std::string OptionsHelp() {
  std::string text;
  for (const SettingRow& row : SettingRows()) {
    if (row.flag.empty()) continue;
    const std::string flag(row.flag);
    // Takes help a line at a time. After the last line, at is one past the size, which ends the
    // loop; an empty help prints nothing for its row.
    for (size_t at = 0; at < row.help.size();) {
      size_t end = row.help.find('\n', at);
      if (end == std::string_view::npos) end = row.help.size();
      std::string_view line = row.help.substr(at, end - at);
      at = end + 1;
      // With a tab, the value before it joins the flag: "sharp\twhole-multiple ..." is listed
      // under "--scale sharp".
      if (size_t tab = line.find('\t'); tab != std::string_view::npos) {
        text += HelpLine(flag + " " + std::string(line.substr(0, tab)), line.substr(tab + 1));
      } else if (!row.off_flag.empty()) {
        text += HelpLine(flag + ", " + std::string(row.off_flag), line);
      } else {
        text += HelpLine(flag + " " + std::string(row.values), line);
      }
    }
  }
  return text + std::string(kDirHelp);
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool help = false, version = false;
  // The rows refer to help, version and line, so all three are declared before them and filled in
  // while the arguments are read.
  std::vector<runtime::OptionRow> rows = {
      runtime::FlagRow("--help", help, "-h"),
      runtime::FlagRow("--version", version),
  };
  for (const SettingRow& row : SettingRows()) AddOptions(row, line.window, rows);
  rows.push_back({.name = "--dir",
                  .takes_value = true,
                  .take =
                      [&line](const std::string& value) {
                        line.dir = value;
                        return std::string();
                      },
                  .names = "a folder"});
  rows.push_back(runtime::FlagRow("--verbose", line.verbose));
  runtime::ReadArguments read = runtime::ReadCommandLine(argc, argv, rows);
  runtime::RefusePositional(read);
  // Tested before help and version, so a reported error yields Usage even when --help was given
  // too.
  if (!read.error.empty()) {
    line.action = CommandLine::Action::Usage;
    line.error = std::move(read.error);
    return line;
  }
  // Beside the other options they still answer for them (--help --dir D names the folder D).
  if (help) {
    // With both --help and --version, help wins.
    line.action = CommandLine::Action::Help;
  } else if (version) {
    line.action = CommandLine::Action::Version;
  }
  return line;
}

}  // namespace host::sdl
