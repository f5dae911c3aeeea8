// SPDX-License-Identifier: GPL-2.0-or-later
// The window settings' values, spelled the same in window.cfg and on the command line, and the
// one table of them.
#include "host/sdl/window_settings.h"

#include <array>
#include <charconv>

#include "runtime/command_words.h"

namespace host::sdl {
namespace {

// A whole decimal number in [low, high] that is all of text.
std::optional<int> ParseInt(std::string_view text, int low, int high) {
  // The empty test must come first, since text[0] needs a character. A minus sign is let through
  // and left to the range: "-5" is good for a position but not for a display.
  if (text.empty() || text[0] == '+') return std::nullopt;
  int value = 0;
  // from_chars skips no spaces and stops at the first character that is not a digit, so "960px"
  // leaves end short of the text and is refused. A number too big for int sets ec.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Splits at the first separator only. In "1x2x3" the second half is "2x3", which ParseInt refuses,
// so extra parts are never dropped silently. Both numbers share one range, and the first one fills
// Pair's first member.
template <typename Pair>
std::optional<Pair> ParsePair(std::string_view text, char separator, int low, int high) {
  size_t at = text.find(separator);
  if (at == std::string_view::npos) return std::nullopt;
  std::optional<int> a = ParseInt(text.substr(0, at), low, high);
  std::optional<int> b = ParseInt(text.substr(at + 1), low, high);
  if (!a || !b) return std::nullopt;
  return Pair{*a, *b};
}

// Adding a setting: its member in WindowSettings and one row here.
constexpr std::array kRows = {
    Setting<&WindowSettings::fullscreen, ParseYesNo, YesNoName>("fullscreen", "yes|no")
        .Option("--fullscreen", "--window")
        .Help("start in desktop full screen, or in a window")
        .Remembered(),
    Setting<&WindowSettings::size, ParseSize, SizeName>("size", "WxH")
        .Option("--size")
        .Help("the window's size, e.g. 960x720")
        .Remembered(),
    Setting<&WindowSettings::position, ParsePoint, PointName>("position", "X,Y").Remembered(),
    Setting<&WindowSettings::scale, ParseScale, ScaleName>("scale", "sharp|integer")
        .Option("--scale")
        .Help("sharp\twhole-multiple blocks, then smoothed to fill (the default)\n"
              "integer\tthe largest whole-multiple blocks that fit, centred, unsmoothed"),
    Setting<&WindowSettings::aspect, ParseAspect, AspectName>("aspect", "4:3|1:1")
        .Option("--aspect")
        .Help("4:3\tpixels 1.2 times as high as wide, as on the monitors of the time\n"
              "1:1\tsquare pixels (320 x 200 proportions)"),
    Setting<&WindowSettings::display, ParseDisplay, DisplayName>("display", "N")
        .Option("--display")
        .Range("a number from 0 to 63")
        .Help("the display to open on: 0 the first (the default), 1 the second, ..."),
    Setting<&WindowSettings::vsync, ParseYesNo, OnOffName>("vsync", "on|off")
        .Option("--vsync")
        .Help("on\tin step with the display's refresh: no tearing, frames dropped to fit\n"
              "off\teach frame at once: none dropped, may tear (the default)"),
    Setting<&WindowSettings::game_runner, ParseCommand, CommandName>("game_runner", "CMD")
        .Option("--game-runner")
        .Help("the DOS PC emulator for a DOS vq.EXE (default: found on PATH)"),
};

}  // namespace

// The match is exact, so "Yes" is refused. The fullscreen and vsync rows both use this parser, so
// it must accept what YesNoName and OnOffName write.
std::optional<bool> ParseYesNo(std::string_view text) {
  if (text == "yes" || text == "true" || text == "on" || text == "1") return true;
  if (text == "no" || text == "false" || text == "off" || text == "0") return false;
  return std::nullopt;
}

std::optional<Size> ParseSize(std::string_view text) {
  return ParsePair<Size>(text, 'x', 1, 16384);
}

// "-8,30" gives x -8 and y 30; "-8, 30" is refused for its space.
std::optional<Point> ParsePoint(std::string_view text) {
  return ParsePair<Point>(text, ',', -32768, 32767);
}

std::optional<Scale> ParseScale(std::string_view text) {
  if (text == "sharp") return Scale::Sharp;
  if (text == "integer") return Scale::Integer;
  return std::nullopt;
}

std::optional<Aspect> ParseAspect(std::string_view text) {
  if (text == "4:3") return Aspect::FourThree;
  if (text == "1:1") return Aspect::Square;
  return std::nullopt;
}

std::optional<int> ParseDisplay(std::string_view text) {
  return ParseInt(text, 0, 63);
}

// The split is only a check. The text is kept as written, quoting included, so whoever runs the
// command has to split it again.
std::optional<std::string> ParseCommand(std::string_view text) {
  if (!runtime::SplitCommandWords(text).error.empty()) return std::nullopt;
  return std::string(text);
}

// Changes nothing; it is here because a table row needs a formatter.
std::string CommandName(const std::string& command) {
  return command;
}

std::string YesNoName(bool value) {
  return value ? "yes" : "no";
}

std::string OnOffName(bool value) {
  return value ? "on" : "off";
}

// Writes the form ParseSize reads, so a saved size can be read back.
std::string SizeName(Size size) {
  return std::to_string(size.w) + "x" + std::to_string(size.h);
}

std::string PointName(Point point) {
  return std::to_string(point.x) + "," + std::to_string(point.y);
}

// Every value but Integer is written as "sharp", so a new Scale needs its own case here as well as
// in ParseScale.
std::string ScaleName(Scale scale) {
  return scale == Scale::Integer ? "integer" : "sharp";
}

std::string AspectName(Aspect aspect) {
  return aspect == Aspect::Square ? "1:1" : "4:3";
}

std::string DisplayName(int display) {
  return std::to_string(display);
}

// The table is static, so the span and pointers to its rows stay valid for the whole run.
std::span<const SettingRow> SettingRows() {
  return kRows;
}

// Keys are compared exactly, case included. The pointer leads into the table and is not the
// caller's to free.
const SettingRow* FindSetting(std::string_view key) {
  for (const SettingRow& row : kRows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

WindowSettings Overlay(WindowSettings base, const WindowSettings& overrides) {
  // copy_set asks whether the field is present, not whether it is true: an override of fullscreen
  // to no replaces a saved yes, while an absent one leaves base as it was.
  for (const SettingRow& row : kRows) row.copy_set(overrides, base);
  return base;
}

WindowSettings Remember(const WindowSettings& saved, const WindowSettings& start,
                        const WindowSettings& end) {
  // Starts from the file's settings, not from start, which may hold overrides. With 640x480 saved
  // and a run started at 960x720, an untouched window keeps 640x480 in the file; one resized to
  // 800x600 saves 800x600.
  WindowSettings kept = saved;
  for (const SettingRow& row : kRows) {
    // An absent field differs from a set one, so a position missing at the start and known at the
    // end counts as changed and is saved.
    if (!row.remembered || row.same(start, end)) continue;
    // The window's end state holds every remembered field once it has been shown.
    row.copy_set(end, kept);
  }
  return kept;
}

}  // namespace host::sdl
