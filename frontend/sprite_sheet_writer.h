// Writing sprite sheet files, for the tools and the asset build; the menu itself only reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpriteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major, 0 transparent
};

inline constexpr int kMaxSheetSprites = 1000;
inline constexpr int kMaxSheetDataBytes = 65534;
inline constexpr int kMaxRecordBytes = 32767;
// The loader reads the width word as signed: from 8000h on it counts as negative.
inline constexpr int kMaxSpriteWidth = 4095;

// The file's bytes: identifier FDh, segment, offset, data length, then one record per sprite
// (width x 8, height, pixels, a pad byte after an odd pixel count). Returns an error text for
// sprites the loader could not take back, empty on success.
std::string EncodeSpriteSheet(const std::vector<SpriteImage>& sprites, std::vector<uint8_t>& file);
