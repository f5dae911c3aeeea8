// SPDX-License-Identifier: GPL-2.0-or-later
// The sprite sheet file as the loader reads it, made from whole sprites.
#include "imageio/sprite_sheet_writer.h"

namespace imageio {

using gfx::kMaxRecordBytes;
using gfx::kMaxSheetDataBytes;
using gfx::kMaxSheetSprites;
using gfx::kMaxSpriteWidth;

namespace {

// Low byte first, so 0x1234 goes out as 34 12; bits above the sixteenth are dropped, so callers
// bound the value beforehand.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::string EncodeSpriteSheet(const std::vector<SpriteImage>& sprites, std::vector<uint8_t>& file) {
  if (sprites.empty()) return "a sprite sheet needs at least one sprite";
  if (sprites.size() > kMaxSheetSprites) {
    return std::to_string(sprites.size()) + " sprites: a sheet holds at most 1,000";
  }
  // Records gather here first because their total size precedes them in the file, and so that an
  // error leaves the caller's bytes untouched.
  std::vector<uint8_t> data;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteImage& s = sprites[i];
    const std::string which = "sprite " + std::to_string(i + 1);
    if (s.width < 1 || s.height < 1) return which + " is empty";
    if (s.width > kMaxSpriteWidth) return which + " is wider than 4,095 pixels";
    // Widened before multiplying: the height has no upper bound yet, and the product could
    // overflow an int.
    const int64_t record = int64_t{s.width} * s.height + gfx::kRecordHeaderBytes;
    if (record > kMaxRecordBytes) {
      return which + " is " + std::to_string(s.width) + " x " + std::to_string(s.height) +
             ": width x height + 4 exceeds 32,767";
    }
    if (s.pixels.size() != static_cast<size_t>(s.width) * static_cast<size_t>(s.height)) {
      return which + " has the wrong number of pixels";
    }
    // The width is stored times eight: 4,095 gives 32,760, the largest multiple of eight a signed
    // word holds.
    PutWord(data, s.width * 8);
    PutWord(data, s.height);
    data.insert(data.end(), s.pixels.begin(), s.pixels.end());
    // A 3 x 3 sprite takes 4 + 9 = 13 bytes plus one of padding, which the record limit leaves out
    // but the data limit counts.
    if (s.pixels.size() % 2 != 0) data.push_back(0);  // the next record starts on a word
    if (data.size() > kMaxSheetDataBytes) {
      return "the sprites need more than 65,534 data bytes (at " + which + ")";
    }
  }
  file.clear();
  file.push_back(gfx::kSheetIdentifier);
  PutWord(file, 0);  // segment and offset of the memory image: never read back
  PutWord(file, 0);
  PutWord(file, static_cast<int>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  return {};
}

}  // namespace imageio
