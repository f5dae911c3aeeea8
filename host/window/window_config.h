// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg: "key = value" lines for the settings of the window's table, edited by users too.
#pragma once

#include <string>
#include <vector>

#include "host/window/window_settings.h"

namespace window {

struct ParsedConfig {
  WindowSettings settings;
  // One per damaged or unknown line, with its number and the line made safe to show; past the
  // first few, one more that counts the rest.
  std::vector<std::string> problems;
  std::string text;        // the file as read, so that a save changes only its values
  std::string unreadable;  // why a file that is there could not be read; empty when it was
};

ParsedConfig ParseWindowConfig(const std::string& text);

// text with each setting that differs between before and after given after's value on the line
// that set it (or on a new line at the end), every other line (comments, unknown keys, damaged
// lines) as it stood. An empty text gets a comment first.
std::string UpdateWindowConfig(const std::string& text, const WindowSettings& before,
                               const WindowSettings& after);
// A new file's whole text: the comment, then one line per field that is set.
std::string FormatWindowConfig(const WindowSettings& settings);

// $XDG_CONFIG_HOME/runvq/window.cfg, else ~/.config/runvq/window.cfg; empty without either.
std::string WindowConfigPath();

// A missing file is no settings and no problem. One that is there but cannot be read (refused,
// not a regular file, larger than a settings file can be) sets unreadable.
ParsedConfig LoadWindowConfig(const std::string& path);
// Writes as_read's text with the values of settings that differ from what it held, replacing the
// file in one step through its links and keeping its permissions, and making its folders.
// Nothing is written when nothing changed or when the file could not be read. An error text,
// empty on success.
std::string SaveWindowConfig(const std::string& path, const ParsedConfig& as_read,
                             const WindowSettings& settings);

}  // namespace window
