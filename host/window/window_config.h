// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg: "key = value" lines for the window's full screen, size, position, scale, aspect.
#pragma once

#include <string>
#include <vector>

#include "host/window/window_settings.h"

namespace window {

struct ParsedConfig {
  WindowSettings settings;
  std::vector<std::string> problems;  // one per damaged or unknown line, with its number
};

ParsedConfig ParseWindowConfig(const std::string& text);
// The file's whole text: a comment, then one line per field that is set.
std::string FormatWindowConfig(const WindowSettings& settings);

// $XDG_CONFIG_HOME/runvq/window.cfg, else ~/.config/runvq/window.cfg; empty without either.
std::string WindowConfigPath();

// A missing file is no settings and no problem; an unreadable one is one problem.
ParsedConfig LoadWindowConfig(const std::string& path);
// Replaces the file atomically (temporary file beside it, flushed, renamed), making its folders;
// an error text, empty on success.
std::string SaveWindowConfig(const std::string& path, const WindowSettings& settings);

}  // namespace window
