// SPDX-License-Identifier: GPL-2.0-or-later
// What the window remembers and what the command line may change for one run; free of SDL.
// One table of rows says how window.cfg, the command line and --help spell each setting.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/sdl/window_geometry.h"

namespace host::sdl {

struct Point {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Point&) const = default;
};

// Each field is absent when neither the file nor the command line sets it.
struct WindowSettings {
  std::optional<bool> fullscreen;
  std::optional<Size> size;
  std::optional<Point> position;
  std::optional<Scale> scale;
  std::optional<Aspect> aspect;
  std::optional<int> display;  // 0 the first
  std::optional<bool> vsync;
  std::optional<std::string> game_runner;  // the DOS PC emulator's command (see ChooseGameRunner)
  bool operator==(const WindowSettings&) const = default;
};

// Values as the file and the command line spell them; nullopt for anything else.
std::optional<bool> ParseYesNo(std::string_view text);     // yes|no (also true|false, on|off, 1|0)
std::optional<Size> ParseSize(std::string_view text);      // WxH, each 1 to 16384
std::optional<Point> ParsePoint(std::string_view text);    // X,Y, each -32768 to 32767
std::optional<Scale> ParseScale(std::string_view text);    // sharp | integer
std::optional<Aspect> ParseAspect(std::string_view text);  // 4:3 | 1:1
std::optional<int> ParseDisplay(std::string_view text);    // 0 to 63
std::optional<std::string> ParseCommand(std::string_view text);  // words, as a shell reads them
std::string YesNoName(bool value);
std::string OnOffName(bool value);
std::string SizeName(Size size);
std::string PointName(Point point);
std::string ScaleName(Scale scale);
std::string AspectName(Aspect aspect);
std::string DisplayName(int display);
std::string CommandName(const std::string& command);

// One setting. Its key in window.cfg, its option (empty: window.cfg only; with off_flag, a
// switch that takes no value: flag sets yes, off_flag no) and --help's lines for it, each
// "text" beside the option or "VALUE\ttext" for a line per value.
struct SettingRow {
  std::string_view key;
  std::string_view values;  // as --help and window.cfg's comment spell them: "WxH", "yes|no"
  std::string_view flag;
  std::string_view off_flag;
  std::string_view help;
  // The values spelt out for a refusal, where `values` only names them ("N"); empty: `values`.
  std::string_view range;
  bool remembered = false;  // what the window ends with is saved in window.cfg
  // The member, typed away: read a value (false: refused), write one (nullopt: not set), copy
  // it when set, compare two.
  bool (*read)(std::string_view text, WindowSettings& into) = nullptr;
  std::optional<std::string> (*write)(const WindowSettings& from) = nullptr;
  void (*copy_set)(const WindowSettings& from, WindowSettings& into) = nullptr;
  bool (*same)(const WindowSettings& a, const WindowSettings& b) = nullptr;

  // The row's parts, so that a row of the table reads as one sentence.
  constexpr SettingRow Option(std::string_view on, std::string_view off = {}) const {
    SettingRow row = *this;
    row.flag = on;
    row.off_flag = off;
    return row;
  }
  constexpr SettingRow Help(std::string_view text) const {
    SettingRow row = *this;
    row.help = text;
    return row;
  }
  constexpr SettingRow Range(std::string_view text) const {
    SettingRow row = *this;
    row.range = text;
    return row;
  }
  constexpr SettingRow Remembered() const {
    SettingRow row = *this;
    row.remembered = true;
    return row;
  }
};

template <auto Member, auto Parse, auto Name>
struct SettingAccess {
  static bool Read(std::string_view text, WindowSettings& into) {
    auto value = Parse(text);
    if (value) into.*Member = *value;
    return value.has_value();
  }
  static std::optional<std::string> Write(const WindowSettings& from) {
    if (!(from.*Member)) return std::nullopt;
    return Name(*(from.*Member));
  }
  static void CopySet(const WindowSettings& from, WindowSettings& into) {
    if (from.*Member) into.*Member = from.*Member;
  }
  static bool Same(const WindowSettings& a, const WindowSettings& b) {
    return a.*Member == b.*Member;
  }
};

// A row for the member, its parser and its formatter: window.cfg's key and its values.
template <auto Member, auto Parse, auto Name>
constexpr SettingRow Setting(std::string_view key, std::string_view values) {
  using Access = SettingAccess<Member, Parse, Name>;
  SettingRow row;
  row.key = key;
  row.values = values;
  row.read = &Access::Read;
  row.write = &Access::Write;
  row.copy_set = &Access::CopySet;
  row.same = &Access::Same;
  return row;
}

// Every window setting, in window.cfg's and --help's order.
std::span<const SettingRow> SettingRows();
// The row of a window.cfg key, or nullptr.
const SettingRow* FindSetting(std::string_view key);

// The fields of overrides that are set replace those of base.
WindowSettings Overlay(WindowSettings base, const WindowSettings& overrides);

// What window.cfg holds after a run: the file's settings, with the full screen, size and position
// that changed while the window was open. What the command line set and the user left alone is
// not remembered, so an override lasts one run.
WindowSettings Remember(const WindowSettings& saved, const WindowSettings& start,
                        const WindowSettings& end);

}  // namespace host::sdl
