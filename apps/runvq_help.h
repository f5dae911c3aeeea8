// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's usage line and its --help page.
#pragma once

#include <string>

namespace apps {

struct FoldersInUse {
  std::string data;        // logo.gfx, Pal1.Pal, vq.cfg
  std::string window_cfg;  // empty when there is no configuration folder
  std::string screenshots;
};

std::string HelpText(const FoldersInUse& folders);

}  // namespace apps
