// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg: read leniently (a bad line costs only itself), and saved by changing only the
// values that changed, because it is also the user's own file.
#include "host/sdl/window_config.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/file_system.h"
#include "platform/user_folders.h"
#include "platform/utf8_path.h"
#include "runtime/safe_files.h"
#include "runtime/user_folders.h"

namespace host::sdl {
namespace {

// A settings file is a few lines; one past this is not one, and is left alone.
constexpr size_t kMaxConfigBytes = 64 * 1024;
// A binary file would give a problem per line: the first few tell enough.
constexpr size_t kShownProblems = 5;

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The line's key and value; nullopt for a blank line, a comment or a line without '='.
struct KeyValue {
  std::string key, value;
};
std::optional<KeyValue> SettingOf(std::string_view line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == '#') return std::nullopt;
  size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return KeyValue{Trim(std::string_view(trimmed).substr(0, eq)),
                  Trim(std::string_view(trimmed).substr(eq + 1))};
}

// The text's lines, each with its line end ("\n", "\r\n", or none for an unended last line).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The comment a new file begins with.
std::string Header() {
  std::string text = "# runvq's window, saved when runvq ends (full screen, size and position).\n#";
  for (const SettingRow& row : SettingRows()) {
    text += (&row == SettingRows().data() ? " " : ", ") + std::string(row.key) + " = " +
            std::string(row.values);
  }
  return text + "\n";
}

}  // namespace

ParsedConfig ParseWindowConfig(const std::string& text) {
  ParsedConfig parsed;
  parsed.text = text;
  size_t more = 0;
  int number = 0;
  for (const std::string& raw : Lines(text)) {
    ++number;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const char* why = nullptr;
    std::optional<KeyValue> setting = SettingOf(line);
    const SettingRow* row = setting ? FindSetting(setting->key) : nullptr;
    if (!setting) {
      why = "not key = value";
    } else if (row == nullptr) {
      why = "unknown setting";
    } else if (!row->read(setting->value, parsed.settings)) {
      why = "bad value";
    }
    if (why == nullptr) continue;
    if (parsed.problems.size() < kShownProblems) {
      parsed.problems.push_back("line " + std::to_string(number) + ": " + why + ": '" +
                                runtime::SafeText(line, 80) + "'");
    } else {
      ++more;
    }
  }
  if (more > 0) {
    parsed.problems.push_back(std::to_string(more) + " more damaged or unknown line" +
                              (more == 1 ? "" : "s"));
  }
  return parsed;
}

namespace {

// text with each of rows given after's value on the line that set it (or on a new line at the
// end); false when rows is empty.
bool UpdateRows(const std::string& text, const std::vector<const SettingRow*>& rows,
                const WindowSettings& after, std::string& updated) {
  if (rows.empty()) return false;
  // A file of nothing but blanks is taken as a new one.
  const bool fresh = Trim(text).empty();
  std::vector<std::string> lines = fresh ? std::vector<std::string>() : Lines(text);
  if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += '\n';
  for (const SettingRow* row : rows) {
    // The line that set the value is the last one with the key whose value reads.
    std::optional<size_t> setter;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::optional<KeyValue> setting = SettingOf(lines[i]);
      WindowSettings scratch;
      if (setting && setting->key == row->key && row->read(setting->value, scratch)) setter = i;
    }
    std::optional<std::string> value = row->write(after);
    if (!value) {
      if (setter) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*setter));
      continue;
    }
    const std::string line = std::string(row->key) + " = " + *value;
    if (setter) {
      lines[*setter] = line + (lines[*setter].ends_with("\r\n") ? "\r\n" : "\n");
    } else {
      lines.push_back(line + "\n");
    }
  }
  updated = fresh ? Header() : std::string();
  for (const std::string& line : lines) updated += line;
  return true;
}

// The rows whose values differ between a and b.
std::vector<const SettingRow*> ChangedRows(const WindowSettings& a, const WindowSettings& b) {
  std::vector<const SettingRow*> rows;
  for (const SettingRow& row : SettingRows()) {
    if (!row.same(a, b)) rows.push_back(&row);
  }
  return rows;
}

}  // namespace

std::string UpdateWindowConfig(const std::string& text, const WindowSettings& before,
                               const WindowSettings& after) {
  const std::vector<const SettingRow*> rows = ChangedRows(before, after);
  std::string updated;
  return UpdateRows(text, rows, after, updated) ? updated : text;
}

std::string MergeWindowConfig(const std::string& text, const WindowSettings& before,
                              const WindowSettings& after) {
  const WindowSettings now = ParseWindowConfig(text).settings;
  std::vector<const SettingRow*> rows;
  for (const SettingRow& row : SettingRows()) {
    // What the run left alone is the file's now; what it changed and the file already says is
    // left as the user spelled it.
    if (!row.same(before, after) && !row.same(now, after)) rows.push_back(&row);
  }
  std::string updated;
  return UpdateRows(text, rows, after, updated) ? updated : text;
}

std::string FormatWindowConfig(const WindowSettings& settings) {
  std::string text = UpdateWindowConfig("", {}, settings);
  return text.empty() ? Header() : text;
}

std::string WindowConfigPath() {
  std::string home = runtime::ConfigHome(platform::UserFoldersOfThisProcess());
  return home.empty() ? std::string() : home + "/runvq/window.cfg";
}

ParsedConfig LoadWindowConfig(const std::string& path) {
  if (path.empty()) return {};
  std::vector<uint8_t> bytes;
  runtime::FileError e = runtime::ReadWholeFile(path, kMaxConfigBytes, bytes);
  if (e.problem == runtime::FileProblem::FolderMissing ||
      (e.problem == runtime::FileProblem::Refused && e.err == ENOENT)) {
    return {};
  }
  if (e.Failed()) {
    ParsedConfig parsed;
    parsed.unreadable = runtime::CannotRead(path, e) +
                        "; it is left as it is, and this run's window is not remembered";
    return parsed;
  }
  return ParseWindowConfig(std::string(bytes.begin(), bytes.end()));
}

std::string SaveWindowConfig(const std::string& path, const ParsedConfig& as_read,
                             const WindowSettings& settings) {
  if (!as_read.unreadable.empty()) return {};  // said when it was read
  if (ChangedRows(as_read.settings, settings).empty()) return {};
  if (path.empty()) return "no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
  // The user may have edited the file, or another window saved it, since it was read: the run's
  // changes go into the file as it is now. One deleted comes back with only what changed.
  const ParsedConfig now = LoadWindowConfig(path);
  if (!now.unreadable.empty()) return now.unreadable;
  const std::string text = MergeWindowConfig(now.text, as_read.settings, settings);
  if (text == now.text) return {};
  const std::string folder = platform::Utf8FromPath(platform::PathFromUtf8(path).parent_path());
  if (std::string why = runtime::MakeFolders(folder); !why.empty()) return why;
  runtime::FileError e = runtime::WriteWholeFile(
      path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return e.Failed() ? runtime::CannotWrite(path, e) : std::string();
}

}  // namespace host::sdl
