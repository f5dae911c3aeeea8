// SPDX-License-Identifier: GPL-2.0-or-later
// The chrome's two texts: "Demo version" in the corner and the title "Menu" on the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/menu_chrome.h"
#include "frontend/menu_rectangles.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "pc/machine.h"
#include "tests/frontend/chrome_fixture.h"
#include "tests/support/test_support.h"

namespace {

using chrome_testing::At;
using chrome_testing::LoadWords;
using ChromeText = chrome_testing::ChromeFixture;

TEST_F(ChromeText, DemoVersionInTheBottomLeftCorner) {
  DrawAt(frontend::kMenuRectangle);
  // "Demo version": 12 characters from column 1, rows 190 to 197, row r in colour 33 + r.
  std::string expected;
  std::string drawn;
  const std::string text = "Demo version";
  for (int r = 0; r < 8; ++r) {
    for (int x = 0; x < 320; ++x) {
      int want = 0;
      if (x >= 1 && x <= 96) {
        const auto code = static_cast<uint8_t>(text[static_cast<size_t>((x - 1) / 8)]);
        if (pc::RomFontByte(code, r) & (0x80 >> ((x - 1) % 8))) want = 33 + r;
      }
      expected += static_cast<char>(want);
      drawn += static_cast<char>(At(x, 190 + r));
    }
  }
  EXPECT_EQ(drawn, expected);
}

struct TitlePlace {
  const char* what;
  frontend::Corners rect;
  int x, y;
};

class TitleAt : public ChromeText, public testing::WithParamInterface<TitlePlace> {};

TEST_P(TitleAt, MenuLiesAcrossTheBottomOutlines) {
  const TitlePlace& t = GetParam();
  DrawAt(t.rect);
  const std::string text = "Menu";
  // Rows y to y + 7 in colours 18 to 25 lie over outlines 3 to 10 (all below 16), so a pixel
  // of 16 or more there is a font pixel.
  for (int r = 0; r < 8; ++r) {
    for (int x = t.x - 8; x <= t.x + 40; ++x) {
      bool set = false;
      if (x >= t.x + 1 && x <= t.x + 32) {
        const auto code = static_cast<uint8_t>(text[static_cast<size_t>((x - t.x - 1) / 8)]);
        set = (pc::RomFontByte(code, r) & (0x80 >> ((x - t.x - 1) % 8))) != 0;
      }
      const uint8_t p = At(x, t.y + r);
      if (set) {
        EXPECT_EQ(p, 18 + r) << x << "," << t.y + r;
      } else {
        EXPECT_LT(p, 16) << x << "," << t.y + r;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FourRectangles, TitleAt,
                         testing::Values(TitlePlace{"Menu", frontend::kMenuRectangle, 144, 151},
                                         TitlePlace{"Quit", frontend::kQuitRectangle, 144, 101},
                                         TitlePlace{"Options", frontend::kOptionsRectangle, 144,
                                                    181},
                                         TitlePlace{"About", frontend::kAboutRectangle, 139, 171}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace
