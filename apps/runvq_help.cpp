// SPDX-License-Identifier: GPL-2.0-or-later
// The help names every key the menu's screens take, the window's own keys and the folders.
#include "apps/runvq_help.h"

#include "host/sdl/window_options.h"

namespace apps {

// Builds the --help page as one string: the usage text, the option list, fixed text on the keys,
// then the folders in use. The caller passes the folders as finished text, which is added
// unchanged, except that an empty window_cfg is replaced by a note that none is set. The key table
// is plain text with no tie to the code that handles keys, so a change of keys must be repeated
// here by hand.
std::string HelpText(const FoldersInUse& folders) {
  std::string text = host::sdl::UsageText();
  text +=
      "\n"
      "Runs the menu in a window, at 70.086 frames a second.\n"
      "\n"
      "Options (each overrides window.cfg for this run):\n";
  text += host::sdl::OptionsHelp();
  text +=
      "\n"
      "Keys (a game controller: D-pad or left stick = arrows, A = Enter, B = Esc;\n"
      "at the Quit question A = y, B = n):\n"
      "  Main menu      Up/Down choose, Enter opens, Esc asks to quit\n"
      "  Options        Up/Down choose a line, Left/Right change it, Esc saves vq.cfg and returns\n"
      "  About          Up/Down scroll, Esc returns\n"
      "  Quit? Y/N      y quits, n returns (capital Y and N, and Esc, do nothing)\n"
      "  Error prompt   any key ends the program\n"
      "  Window         Alt+Enter or F11 full screen, F12 screenshot; these never reach the menu\n"
      "\n"
      "Folders in use:\n";
  text += "files' folder: " + folders.data + "\n";
  text += "window.cfg: " +
          (folders.window_cfg.empty() ? "none (neither XDG_CONFIG_HOME nor HOME is set)"
                                      : folders.window_cfg) +
          "\n";
  text += "screenshots: " + folders.screenshots + "\n";
  return text;
}

}  // namespace apps
