// SPDX-License-Identifier: GPL-2.0-or-later
// The window settings' values, spelled the same in window.cfg and on the command line.
#include "host/window/window_settings.h"

#include <charconv>

namespace window {
namespace {

// A whole decimal number in [low, high] that is all of text.
bool ParseInt(std::string_view text, int low, int high, int& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  if (*first == '+') return false;
  auto [end, ec] = std::from_chars(first, first + text.size(), value);
  return ec == std::errc() && end == first + text.size() && value >= low && value <= high;
}

bool ParsePair(const std::string& text, char separator, int low, int high, int& a, int& b) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  std::string_view all(text);
  return ParseInt(all.substr(0, at), low, high, a) && ParseInt(all.substr(at + 1), low, high, b);
}

}  // namespace

WindowSettings Overlay(WindowSettings base, const WindowSettings& overrides) {
  if (overrides.fullscreen) base.fullscreen = overrides.fullscreen;
  if (overrides.size) base.size = overrides.size;
  if (overrides.position) base.position = overrides.position;
  if (overrides.scale) base.scale = overrides.scale;
  if (overrides.aspect) base.aspect = overrides.aspect;
  return base;
}

WindowSettings Remember(const WindowSettings& saved, const WindowSettings& start,
                        const WindowSettings& end) {
  WindowSettings kept = saved;
  if (end.fullscreen != start.fullscreen) kept.fullscreen = end.fullscreen;
  if (end.size != start.size) kept.size = end.size;
  if (end.position != start.position) kept.position = end.position;
  return kept;
}

bool ParseSize(const std::string& text, Size& size) {
  Size s;
  if (!ParsePair(text, 'x', 1, 16384, s.w, s.h)) return false;
  size = s;
  return true;
}

bool ParsePoint(const std::string& text, Point& point) {
  Point p;
  if (!ParsePair(text, ',', -32768, 32767, p.x, p.y)) return false;
  point = p;
  return true;
}

bool ParseScale(const std::string& text, Scale& scale) {
  if (text == "sharp") {
    scale = Scale::Sharp;
  } else if (text == "integer") {
    scale = Scale::Integer;
  } else {
    return false;
  }
  return true;
}

bool ParseAspect(const std::string& text, Aspect& aspect) {
  if (text == "4:3") {
    aspect = Aspect::FourThree;
  } else if (text == "1:1") {
    aspect = Aspect::Square;
  } else {
    return false;
  }
  return true;
}

std::string ScaleName(Scale scale) {
  return scale == Scale::Integer ? "integer" : "sharp";
}

std::string AspectName(Aspect aspect) {
  return aspect == Aspect::Square ? "1:1" : "4:3";
}

}  // namespace window
