// SPDX-License-Identifier: GPL-2.0-or-later
// The help names every key the menu's screens take, the window's own keys and the folders.
#include "apps/runvq_help.h"

namespace runvq_app {

const char* const kUsage =
    "usage: runvq [--fullscreen | --window] [--size WxH] [--scale sharp|integer]\n"
    "             [--aspect 4:3|1:1] [--dir DIR]\n"
    "       runvq --help | --version\n";

std::string HelpText(const FoldersInUse& folders) {
  std::string text = kUsage;
  text +=
      "\n"
      "Runs the menu in a window, at 70.086 frames a second.\n"
      "\n"
      "Options (each overrides window.cfg for this run):\n"
      "  --fullscreen, --window  start in desktop full screen, or in a window\n"
      "  --size WxH              the window's size, e.g. 960x720\n"
      "  --scale sharp           whole-multiple blocks, then smoothed to fill (the default)\n"
      "  --scale integer         the largest whole-multiple blocks that fit, centred, unsmoothed\n"
      "  --aspect 4:3            pixels 1.2 times as high as wide, as on the monitors of the time\n"
      "  --aspect 1:1            square pixels (320 x 200 proportions)\n"
      "  --dir DIR               the folder of logo.gfx, Pal1.Pal and vq.cfg\n"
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

}  // namespace runvq_app
