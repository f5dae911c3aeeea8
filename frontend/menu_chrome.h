// The menu frame: its glide toward the target and the decoration drawn every frame.
#pragma once

#include <cstdint>

namespace frontend {

void MoveMenuBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawMenuChrome();

}  // namespace frontend
