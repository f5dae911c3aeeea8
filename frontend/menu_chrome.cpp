// SPDX-License-Identifier: GPL-2.0-or-later
// The menu frame: its glide toward the target and the decoration drawn every frame.
#include "frontend/menu_chrome.h"

#include <string>

#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "gfx/primitives.h"
#include "runtime/int16.h"
#include "textgen/text.h"

namespace frontend {

using runtime::Add16;
using runtime::Sub16;

namespace {

// Up first, then down against the value just raised: each coordinate moves at most one pixel.
int16_t StepToward(int16_t current, int16_t target) {
  if (target > current) current = Add16(current, 1);
  if (target < current) current = Sub16(current, 1);
  return current;
}

}  // namespace

Corners StepMenuBox(Corners current, Corners target) {
  return {StepToward(current.x1, target.x1), StepToward(current.y1, target.y1),
          StepToward(current.x2, target.x2), StepToward(current.y2, target.y2)};
}

void MoveMenuBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  state.MenuBox.current = StepMenuBox(state.MenuBox.current, {x1, y1, x2, y2});
}

void DrawMenuChrome() {
  uint8_t* picture = state.FrameBuffer.data();
  const int16_t upright = 0;

  textgen::DrawText(picture, 0, 190, "Demo version", 33, upright);

  gfx::DrawSprite(picture, 105, 10, SpriteRecord(state.SpriteSheet, state.SpriteIndex, 1));
  gfx::DrawSprite(picture, 270, 184, SpriteRecord(state.SpriteSheet, state.SpriteIndex, 2));

  const Corners c = state.MenuBox.current;
  // Outermost outline colour 11, innermost 2; the rectangle itself stays undrawn.
  for (int16_t i = 1; i <= 10; ++i) {
    gfx::DrawBox(picture, Add16(c.x1, i), Add16(c.y1, i), Sub16(c.x2, i), Sub16(c.y2, i),
                 static_cast<int16_t>(12 - i));
  }
  gfx::TranslucentBox(picture, Add16(c.x1, 11), Add16(c.y1, 11), Sub16(c.x2, 11), Sub16(c.y2, 11),
                      25);

  const int16_t title_x = Sub16(runtime::Div16(Add16(c.x1, c.x2), 2), 16);
  const int16_t title_y = Sub16(c.y2, 9);
  textgen::DrawText(picture, title_x, title_y, "Menu", 18, upright);
}

}  // namespace frontend
