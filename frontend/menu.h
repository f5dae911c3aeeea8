// SPDX-License-Identifier: GPL-2.0-or-later
// The menu state machine: one step per frame, at most one key read.
#pragma once

#include <string>

namespace frontend {

void MenuStep();
// The key of this step: the last character the keyboard delivers for the oldest pending press,
// empty when none is pending.
std::string ReadMenuKey();

}  // namespace frontend
