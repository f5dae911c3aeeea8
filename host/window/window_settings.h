// SPDX-License-Identifier: GPL-2.0-or-later
// What the window remembers and what the command line may change for one run; free of SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/window/window_geometry.h"

namespace window {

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
  bool operator==(const WindowSettings&) const = default;
};

// The fields of overrides that are set replace those of base.
WindowSettings Overlay(WindowSettings base, const WindowSettings& overrides);

// What window.cfg holds after a run: the file's settings, with the full screen, size and position
// that changed while the window was open. What the command line set and the user left alone is
// not remembered, so an override lasts one run.
WindowSettings Remember(const WindowSettings& saved, const WindowSettings& start,
                        const WindowSettings& end);

// Values as the file and the command line spell them; false for anything else.
bool ParseSize(const std::string& text, Size& size);        // WxH, each 1 to 16384
bool ParsePoint(const std::string& text, Point& point);     // X,Y, each -32768 to 32767
bool ParseScale(const std::string& text, Scale& scale);     // sharp | integer
bool ParseAspect(const std::string& text, Aspect& aspect);  // 4:3 | 1:1
std::string ScaleName(Scale scale);
std::string AspectName(Aspect aspect);

}  // namespace window
