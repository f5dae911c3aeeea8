// SPDX-License-Identifier: GPL-2.0-or-later
// The sprite sheet file and its records, in one place for the loader, DrawSprite, the tools and
// the writer: a 7-byte header (identifier FDh, segment and offset of the memory image, data
// length), then one record per sprite: width x 8, height, the pixels row by row, a pad byte after
// an odd pixel count so that the next record starts on a word.
#pragma once

#include <cstdint>

namespace gfx {

inline constexpr uint8_t kSheetIdentifier = 0xFD;
inline constexpr int kSheetHeaderBytes = 7;
inline constexpr int kSheetLengthAt = 5;  // where the header keeps the data length
inline constexpr int kRecordHeaderBytes = 4;

inline constexpr int kMaxSheetSprites = 1000;
// A sheet's positions are 16-bit words counted from 1.
inline constexpr int kMaxSheetDataBytes = 65534;
// width x height + 4 of one record, as a signed 16-bit count.
inline constexpr int kMaxRecordBytes = 32767;
// The loader reads the width word as signed: from 8000h on it counts as negative.
inline constexpr int kMaxSpriteWidth = 4095;

// The little-endian word at bytes[0] and bytes[1].
inline uint16_t SheetWord(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// A record's width in pixels: its first word holds eight times the width.
inline int RecordWidth(const uint8_t* record) {
  return SheetWord(record) >> 3;
}

// A record's height, signed: a negative height holds no pixels.
inline int16_t RecordHeight(const uint8_t* record) {
  return static_cast<int16_t>(SheetWord(record + 2));
}

// The data length that a sheet's header gives.
inline uint16_t SheetDataLength(const uint8_t* header) {
  return SheetWord(header + kSheetLengthAt);
}

}  // namespace gfx
