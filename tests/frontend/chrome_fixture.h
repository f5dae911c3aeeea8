// SPDX-License-Identifier: GPL-2.0-or-later
// The chrome tests' fixture: a two-sprite sheet in memory and the chrome drawn at rest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontend/menu_chrome.h"
#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace chrome_testing {

inline uint8_t At(int x, int y) {
  return frontend::state.FrameBuffer[static_cast<size_t>(y * 320 + x)];
}

inline void LoadWords(const std::vector<int16_t>& words) {
  frontend::state.SpriteSheet.Redim(1, static_cast<int32_t>(words.size()));
  for (size_t i = 0; i < words.size(); ++i)
    frontend::state.SpriteSheet(static_cast<int32_t>(i + 1)) = words[i];
  frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
}

class ChromeFixture : public testing::Test {
 protected:
  void SetUp() override {
    frontend::ResetToProgramStart();
    // Sprite 1: 2 x 2 of colour 150. Sprite 2: 3 x 1, colours 151, transparent, 152.
    LoadWords({16, 2, static_cast<int16_t>(0x9696), static_cast<int16_t>(0x9696), 24, 1,
               static_cast<int16_t>(0x0097), 0x0098});
  }
  void TearDown() override { frontend::ResetToProgramStart(); }

  // Draws the chrome once with the frame at rest at r.
  static void DrawAt(frontend::Corners r) {
    frontend::state.MenuBox.current = r;
    frontend::state.MenuBox.target = r;
    frontend::DrawMenuChrome();
  }

  testing_support::TestMachine machine_;
};

}  // namespace chrome_testing
