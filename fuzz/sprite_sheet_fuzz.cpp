// SPDX-License-Identifier: GPL-2.0-or-later
// logo.gfx of any bytes: load, walk, then draw every indexed sprite. The header's segment and
// offset fields, which the loader ignores, give the drawing positions, so the fuzzer steers
// the clipping too. The picture has no slack around it: any stray write is seen by ASan.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "fuzz/fuzz_support.h"
#include "gfx/primitives.h"
#include "gfx/sprite_format.h"
#include "runtime/int16.h"

namespace {

using runtime::Module;
using runtime::RunError;

constexpr int kWidth = pc::kScreenWidth;
constexpr int kHeight = pc::kScreenHeight;

int16_t HeaderWord(const uint8_t* data, size_t size, size_t at) {
  if (size < at + 2) return 0;
  return static_cast<int16_t>(data[at] | data[at + 1] << 8);
}

// The plain reading of a transparent sprite, pixel by pixel: what lies on the picture and
// inside the record's storage is drawn where it is not 0.
void ReferenceDraw(std::vector<uint8_t>& picture, int x, int y, std::span<const uint8_t> record) {
  if (record.size() < gfx::kRecordHeaderBytes) return;
  const int width = gfx::RecordWidth(record.data());
  const int height = gfx::RecordHeight(record.data());
  if (width <= 0) return;
  for (int row = 0; row < height; ++row) {
    const int py = y + row;
    if (py < 0 || py >= kHeight) continue;
    for (int column = 0; column < width; ++column) {
      const int px = x + column;
      if (px < 0 || px >= kWidth) continue;
      const size_t at = gfx::kRecordHeaderBytes +
                        static_cast<size_t>(row) * static_cast<size_t>(width) +
                        static_cast<size_t>(column);
      if (at >= record.size()) return;
      if (record[at] != 0) picture[static_cast<size_t>(py * kWidth + px)] = record[at];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::Setup();
  fuzz_support::WriteInput("logo.gfx", data, size);
  const std::vector<uint8_t> before(data, data + size);
  auto stop = fuzz_support::RunReader(
      [] {
        frontend::LoadSpriteSheet("logo", frontend::state.SpriteSheet);
        frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
      },
      Module::RUNVQ,
      {RunError::SubscriptOutOfRange, RunError::BadFileMode, RunError::IllegalFunctionCall,
       RunError::Overflow});
  if (!stop) {
    // One block read: the length field's bytes word for word, zeros after them.
    const size_t loaded = gfx::SheetDataLength(data);
    std::vector<uint8_t> sheet_bytes(2 * frontend::state.SpriteSheet.size(), 0);
    std::memcpy(sheet_bytes.data(), data + gfx::kSheetHeaderBytes, loaded);
    if (std::memcmp(sheet_bytes.data(), frontend::state.SpriteSheet.data(), sheet_bytes.size()) !=
        0) {
      fuzz_support::Finding("the sheet does not hold the file's data");
    }
    const int32_t count = frontend::state.SpriteIndex.Last();
    if (frontend::state.SpriteIndex.First() != 1 || count < 1 || count > gfx::kMaxSheetSprites)
      fuzz_support::Finding("bad count");
    for (int32_t k = 1; k <= count; ++k) {
      const int32_t p = frontend::state.SpriteIndex(k);
      if (p < 1 || p > frontend::state.SpriteSheet.Last())
        fuzz_support::Finding("index entry outside the sheet");
      if (k > 1 && p <= frontend::state.SpriteIndex(k - 1))
        fuzz_support::Finding("index entries not increasing");
    }
    std::vector<uint8_t> picture(pc::kPictureBytes, 0);
    std::vector<uint8_t> expected(pc::kPictureBytes, 0);
    const int16_t x0 = HeaderWord(data, size, 1);
    const int16_t y0 = HeaderWord(data, size, 3);
    for (int32_t k = 1; k <= count; ++k) {
      const auto x = runtime::Wrap16(x0 + 13 * (k - 1));
      const auto y = runtime::Wrap16(y0 + 7 * (k - 1));
      const std::span<const uint8_t> record = frontend::SpriteRecord(
          frontend::state.SpriteSheet, frontend::state.SpriteIndex, static_cast<int16_t>(k));
      gfx::DrawSprite(picture.data(), x, y, record);
      ReferenceDraw(expected, x, y, record);
    }
    if (picture != expected) fuzz_support::Finding("drawn pixels differ from the record's");
  }
  if (fuzz_support::ReadWhole("logo.gfx") != before) fuzz_support::Finding("the sheet changed");
  fuzz_support::ExpectOnlyFile("logo.gfx");
  frontend::ResetToProgramStart();
  return 0;
}
