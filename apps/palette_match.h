// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of the game's palette for a colour, as gfxtool pack --palette maps a picture.
#pragma once

#include <cstdint>
#include <vector>

#include "imageio/png_file.h"

namespace apps {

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

}  // namespace apps

namespace apps {

// The palette's 256 entries (768 six-bit components) as eight-bit colours, each a colour of its
// own where it can be: an entry that repeats an earlier entry's colour takes the nearest other
// eight-bit colour whose components round to the same six-bit values, so that a picture
// unpacked with these colours, edited in any editor and packed again keeps every index. Only
// when all such colours are taken (27 for white or black, more for the rest) does an entry
// repeat one.
std::vector<imageio::Rgb> DistinctColours(const uint8_t* components);

}  // namespace apps
