// SPDX-License-Identifier: GPL-2.0-or-later
// Sprite sheet files as the writer lays them out, and the sprites it refuses because the loader
// could not take them back. (tests/apps loads written sheets back with the menu's own loader.)
#include "imageio/sprite_sheet_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using imageio::SpriteImage;

// width x height pixels numbered from first.
SpriteImage Sprite(int width, int height, uint8_t first = 1) {
  SpriteImage s{width, height, {}};
  for (int i = 0; i < width * height; ++i) s.pixels.push_back(static_cast<uint8_t>(first + i));
  return s;
}

TEST(SheetWriter, HeaderAndPaddedRecords) {
  std::vector<uint8_t> file;
  ASSERT_EQ(imageio::EncodeSpriteSheet({Sprite(3, 3, 1), Sprite(1, 1, 9)}, file), "");
  const std::vector<uint8_t> expected = {0xFD, 0, 0, 0, 0, 20, 0,  // length 20
                                         24,   0, 3, 0, 1, 2,  3, 4, 5, 6,
                                         7,    8, 9, 0, 8, 0,  1, 0, 9, 0};
  EXPECT_EQ(file, expected);
}

TEST(SheetWriter, RefusesWhatTheLoaderCouldNotTake) {
  struct Case {
    std::vector<SpriteImage> sprites;
    std::string said;
  };
  SpriteImage short_one = Sprite(2, 2);
  short_one.pixels.pop_back();
  const std::vector<Case> cases = {
      {{}, "a sprite sheet needs at least one sprite"},
      {{Sprite(1, 32764)}, "sprite 1 is 1 x 32764: width x height + 4 exceeds 32,767"},
      {{Sprite(2, 16381), Sprite(3, 10921), Sprite(1, 1)},
       "the sprites need more than 65,534 data bytes (at sprite 3)"},
      {std::vector<SpriteImage>(1001, Sprite(1, 1)), "1001 sprites: a sheet holds at most 1,000"},
      {{Sprite(4096, 1)}, "sprite 1 is wider than 4,095 pixels"},
      {{Sprite(1, 1), SpriteImage{0, 5, {}}}, "sprite 2 is empty"},
      {{SpriteImage{5, 0, {}}}, "sprite 1 is empty"},
      {{Sprite(1, 1), Sprite(1, 1), short_one}, "sprite 3 has the wrong number of pixels"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file{1, 2, 3};
    EXPECT_EQ(imageio::EncodeSpriteSheet(c.sprites, file), c.said);
    // A refused sheet leaves the caller's bytes as they were.
    EXPECT_EQ(file, (std::vector<uint8_t>{1, 2, 3})) << c.said;
  }
}

}  // namespace
