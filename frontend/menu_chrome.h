// SPDX-License-Identifier: GPL-2.0-or-later
// The menu frame: its glide toward the target and the decoration drawn every frame.
#pragma once

#include <cstdint>

#include "frontend/state.h"

namespace frontend {

// One frame of the glide: every corner one pixel toward its target.
Corners StepMenuBox(Corners current, Corners target);
// Steps MenuBox.current toward the given corners.
void MoveMenuBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawMenuChrome();

}  // namespace frontend
