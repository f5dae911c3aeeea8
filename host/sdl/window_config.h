// SPDX-License-Identifier: GPL-2.0-or-later
// window.cfg: "key = value" lines for the settings of the window's table, edited by users too.
#pragma once

#include <string>
#include <vector>

#include "host/sdl/window_settings.h"

namespace host::sdl {

struct ParsedConfig {
  WindowSettings settings;
  // One per damaged or unknown line, with its number and the line made safe to show; past the
  // first few, one more that counts the rest.
  std::vector<std::string> problems;
  std::string text;        // the file as read
  std::string unreadable;  // why a file that is there could not be read; empty when it was
};

ParsedConfig ParseWindowConfig(const std::string& text);

// text with each setting that differs between before and after given after's value on the line
// that set it (or on a new line at the end), every other line (comments, unknown keys, damaged
// lines) as it stood. An empty text gets a comment first.
std::string UpdateWindowConfig(const std::string& text, const WindowSettings& before,
                               const WindowSettings& after);
// text with each setting that the run changed (before to after) and text does not already hold
// given after's value as UpdateWindowConfig does; the rest of text, the values the user or
// another window wrote since the run began included, as it stands.
std::string MergeWindowConfig(const std::string& text, const WindowSettings& before,
                              const WindowSettings& after);
// A new file's whole text: the comment, then one line per field that is set.
std::string FormatWindowConfig(const WindowSettings& settings);

// $XDG_CONFIG_HOME/runvq/window.cfg, else ~/.config/runvq/window.cfg; empty without either.
std::string WindowConfigPath();

// A missing file is no settings and no problem. One that is there but cannot be read (refused,
// not a regular file, larger than a settings file can be) sets unreadable.
ParsedConfig LoadWindowConfig(const std::string& path);
// Merges the values of settings that differ from what as_read held into the file as it stands
// now (read again, so that edits made while runvq ran are kept), replacing it in one step through
// its links and keeping its permissions, and making its folders. Nothing is written when nothing
// changed, when the file already holds the values, or when it could not be read at the start;
// one that cannot be read now is left as it is, with the reason. A file deleted during the run
// is written anew with only what changed. An error text, empty on success.
std::string SaveWindowConfig(const std::string& path, const ParsedConfig& as_read,
                             const WindowSettings& settings);

}  // namespace host::sdl
