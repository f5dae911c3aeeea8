// SPDX-License-Identifier: GPL-2.0-or-later
// The current screen in words, from the menu's state, for hosts that say it beside the picture.
#pragma once

#include "pc/machine.h"

namespace frontend {

// What the menu's state shows now; keys and screen name point at constant text.
pc::ScreenWords CurrentScreenWords();
// Hands CurrentScreenWords() to the machine.
void DescribeCurrentScreen();

}  // namespace frontend
