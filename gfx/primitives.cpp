// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing primitives. Clipping is done once per call; rows are filled and blended as runs, so
// the compiler's block moves and vector code do the per-pixel work.
#include "gfx/primitives.h"

#include <algorithm>
#include <cstring>

#include "gfx/sprite_format.h"
#include "pc/machine.h"

namespace gfx {

namespace {

constexpr int kWidth = pc::kScreenWidth;
constexpr int kHeight = pc::kScreenHeight;

struct ClippedRect {
  int left, top, width, height;
};

// The corners in any order; false when nothing of the rectangle lies in the picture.
bool ClipRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ClippedRect& out) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left > kWidth - 1 || top > kHeight - 1) return false;
  if (right < 0 || bottom < 0) return false;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kWidth - 1);
  bottom = std::min(bottom, kHeight - 1);
  out = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

// y * 320 by shifts, once per call.
inline int RowOffset(int y) {
  return (y << 8) + (y << 6);
}

void WaitWhileRetraceBit(bool set) {
  while (((pc::InPort(pc::kInputStatusPort) & pc::kRetraceBit) != 0) == set) {
  }
}

}  // namespace

void SetGraphicsMode() {
  pc::SetVideoMode(pc::kGraphicsMode);
}

void SetTextMode() {
  pc::SetVideoMode(pc::kTextMode);
}

void WaitRetrace() {
  WaitWhileRetraceBit(true);
  WaitWhileRetraceBit(false);
}

void CopyPicture(uint8_t* destination, const uint8_t* source) {
  std::memcpy(destination, source, pc::kPictureBytes);
}

void ClearPicture(uint8_t* picture, int16_t colour) {
  std::memset(picture, static_cast<uint8_t>(colour), pc::kPictureBytes);
}

void PutPixel(uint8_t* picture, int16_t x, int16_t y, int16_t colour) {
  if (x < 0 || x > kWidth - 1 || y < 0 || y > kHeight - 1) return;
  picture[RowOffset(y) + x] = static_cast<uint8_t>(colour);
}

void DrawBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  ClippedRect r{};
  if (!ClipRect(x1, y1, x2, y2, r)) return;
  const auto c = static_cast<uint8_t>(colour);
  uint8_t* p = picture + RowOffset(r.top) + r.left;
  std::memset(p, c, static_cast<size_t>(r.width));
  for (int row = 1; row < r.height - 1; ++row) {
    p += kWidth;
    p[0] = c;
    p[r.width - 1] = c;
  }
  if (r.height > 1) {
    p += kWidth;
    std::memset(p, c, static_cast<size_t>(r.width));
  }
}

void FillBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  ClippedRect r{};
  if (!ClipRect(x1, y1, x2, y2, r)) return;
  const auto c = static_cast<uint8_t>(colour);
  uint8_t* p = picture + RowOffset(r.top) + r.left;
  if (r.width == kWidth) {
    std::memset(p, c, static_cast<size_t>(kWidth * r.height));
    return;
  }
  for (int row = 0; row < r.height; ++row, p += kWidth)
    std::memset(p, c, static_cast<size_t>(r.width));
}

namespace {

// The shade sum is at most 30 and its half at most 15, so everything stays in bytes and the block
// can be ORed in: the loop becomes byte-wide vector code, twice as wide where AVX2 is there.
// Clones are chosen at load time by an ELF indirect function; Windows executables have none.
#if defined(__x86_64__) && defined(__ELF__)
#define RUNVQ_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RUNVQ_WIDE_CLONES
#endif
RUNVQ_WIDE_CLONES void BlendRun(uint8_t* p, int length, uint8_t block, uint8_t shade) {
  for (int i = 0; i < length; ++i) {
    const auto sum = static_cast<uint8_t>((p[i] & 0x0F) + shade);
    p[i] = static_cast<uint8_t>(block | (sum >> 1));
  }
}

}  // namespace

void TranslucentBox(uint8_t* picture, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    int16_t colour) {
  ClippedRect r{};
  if (!ClipRect(x1, y1, x2, y2, r)) return;
  const auto c = static_cast<uint8_t>(colour);
  const uint8_t block = c & 0xF0;
  const uint8_t shade = c & 0x0F;
  uint8_t* p = picture + RowOffset(r.top) + r.left;
  // A full-width box is one run; otherwise one run per row.
  const int runs = r.width == kWidth ? 1 : r.height;
  const int run_length = r.width == kWidth ? kWidth * r.height : r.width;
  for (int run = 0; run < runs; ++run, p += kWidth) BlendRun(p, run_length, block, shade);
}

void DrawSprite(uint8_t* picture, int16_t x, int16_t y, std::span<const uint8_t> sprite) {
  if (sprite.size() < gfx::kRecordHeaderBytes) return;
  const int width = gfx::RecordWidth(sprite.data());
  const int height = gfx::RecordHeight(sprite.data());
  // A record of width or height 0 or a negative height holds no pixels: nothing is drawn.
  if (width <= 0 || height <= 0) return;
  if (x > kWidth - 1 || y > kHeight - 1) return;
  const int skip_columns = x < 0 ? -x : 0;
  const int skip_rows = y < 0 ? -y : 0;
  if (width <= skip_columns || height <= skip_rows) return;
  const int left = x + skip_columns;
  const int top = y + skip_rows;
  const int columns = std::min(width - skip_columns, kWidth - left);
  const int rows = std::min(height - skip_rows, kHeight - top);
  const uint8_t* pixels = sprite.data() + gfx::kRecordHeaderBytes;
  const size_t available = sprite.size() - gfx::kRecordHeaderBytes;
  uint8_t* dest = picture + RowOffset(top) + left;
  for (int row = 0; row < rows; ++row, dest += kWidth) {
    const size_t start = static_cast<size_t>(skip_rows + row) * static_cast<size_t>(width) +
                         static_cast<size_t>(skip_columns);
    if (start >= available) return;  // the record runs past its sheet: the rest is not there
    const int count =
        static_cast<int>(std::min<size_t>(static_cast<size_t>(columns), available - start));
    const uint8_t* src = pixels + start;
    // A transparent byte stores the pixel back unchanged: a select instead of a branch lets the
    // compiler blend whole vectors.
    for (int i = 0; i < count; ++i) {
      const uint8_t v = src[i];
      dest[i] = v != 0 ? v : dest[i];
    }
  }
}

}  // namespace gfx
