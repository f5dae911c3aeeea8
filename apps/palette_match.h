// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of the game's palette for a colour, as gfxtool pack --palette maps a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "imageio/png_file.h"

namespace tools {

struct Match {
  uint8_t index = 0;
  bool exact = false;   // an entry holds this very colour
  bool shared = false;  // more than one entry holds it
};

// Opaque colours map to entries 1 to 255: entry 0 is transparent in a sprite.
class PaletteMatcher {
 public:
  // entries: the palette's 256 colours, already in eight bits.
  explicit PaletteMatcher(std::vector<imageio::Rgb> entries);

  // The entry holding colour; among several, hint (the pixel's index in an indexed PNG) when it
  // is one of them, else the lowest. With none, the nearest entry (least squared distance in
  // red, green and blue; the lowest of equals).
  Match Find(imageio::Rgb colour, int hint = -1) const;

 private:
  std::vector<imageio::Rgb> entries_;
};

}  // namespace tools
