// SPDX-License-Identifier: GPL-2.0-or-later
// The bundled logo.gfx, Pal1.Pal and default vq.cfg that the build stages into the run folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "tests/support/test_support.h"

namespace {

const std::filesystem::path kRun = RUNVQ_RUN_DIR;

struct Box {
  int left = 1000, top = 1000, right = -1, bottom = -1;
};

// The sprite's drawn pixels, as a box relative to its top-left corner.
Box Drawn(int16_t k, int& width, int& height) {
  std::span<const uint8_t> r =
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, k);
  width = (r[0] | (r[1] << 8)) >> 3;
  height = r[2] | (r[3] << 8);
  Box b;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (r[4 + static_cast<size_t>(y * width + x)] == 0) continue;
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
  }
  return b;
}

TEST(BundledFiles, LogoSpritesFitTheirPlaces) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(kRun);
  frontend::ResetToProgramStart();
  frontend::LoadSpriteSheet("logo", frontend::state.SpriteSheet);
  frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
  std::filesystem::current_path(old);
  ASSERT_GE(frontend::state.SpriteIndex.Last(), 2);

  // Sprite 1 at (105, 10): about 110 wide, centred on column 160, clear of the frame at row 40.
  int width = 0, height = 0;
  Box logo = Drawn(1, width, height);
  EXPECT_NEAR(width, 110, 10);
  EXPECT_LT(10 + logo.bottom, 40);
  EXPECT_NEAR(105 + (logo.left + logo.right) / 2.0, 160, 3);
  // Sprite 2 at (270, 184): at most 50 x 16, inside the picture.
  Box emblem = Drawn(2, width, height);
  EXPECT_LE(width, 50);
  EXPECT_LE(height, 16);
  EXPECT_LE(270 + emblem.right, 319);
  EXPECT_LE(184 + emblem.bottom, 199);
  frontend::ResetToProgramStart();
}

TEST(BundledFiles, PaletteIsSixBitWithBlackAndARisingStarRamp) {
  const std::string pal = testing_support::ReadFile(kRun / "Pal1.Pal");
  ASSERT_EQ(pal.size(), 768u);
  for (char c : pal) EXPECT_LE(static_cast<uint8_t>(c), 63);
  auto level = [&](int i) {
    return static_cast<uint8_t>(pal[static_cast<size_t>(i) * 3]) +
           static_cast<uint8_t>(pal[static_cast<size_t>(i) * 3 + 1]) +
           static_cast<uint8_t>(pal[static_cast<size_t>(i) * 3 + 2]);
  };
  EXPECT_EQ(level(0), 0);
  // Stars nearer are brighter; the frame's outer ring (11) is the brightest.
  for (int i = 1; i <= 11; ++i) EXPECT_GT(level(i), level(i - 1)) << i;
  // The panel's blends: black under it (20), the highlight over that (22), highlighted text
  // (24 to 28) each a clear step brighter.
  EXPECT_GT(level(22), level(20) + 20);
  EXPECT_GT(level(24), level(22) + 20);
}

TEST(BundledFiles, DefaultSettingsInTheWritersFormat) {
  const std::filesystem::path cfg = kRun.parent_path() / "assets" / "default" / "vq.cfg";
  EXPECT_EQ(testing_support::ReadFile(cfg), " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
  EXPECT_TRUE(std::filesystem::exists(kRun / "vq.cfg"));
}

}  // namespace
