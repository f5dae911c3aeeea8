// SPDX-License-Identifier: GPL-2.0-or-later
// Loading the sprite sheet file into the SpriteSheet and walking it once for the SpriteIndex.
#include "frontend/sprite_sheet.h"

#include <array>
#include <bit>
#include <span>

#include "gfx/sprite_format.h"
#include "runtime/file_table.h"
#include "runtime/int16.h"

namespace frontend {

using runtime::ErrorStop;
using runtime::Module;
using runtime::RunError;

// The sheet is a memory image of little-endian words read in one block, pixels and all.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int64_t kHeaderBytes = gfx::kSheetHeaderBytes;

}  // namespace

void LoadSpriteSheet(const std::string& name, SpriteWords& sheet) {
  const std::string file_name = name + ".gfx";  // appended whatever the name already ends in

  // Opening for the length probe must not create a missing file.
  int16_t slot = runtime::FreeFile(Module::RUNVQ, runtime::Site(1));
  runtime::OpenFile(slot, file_name, runtime::FileMode::Binary, Module::RUNVQ,
                    runtime::IfMissing::Fail, runtime::Site(2));
  const int64_t length = runtime::FileLength(slot, Module::RUNVQ, runtime::Site(3));
  runtime::CloseFile(slot, Module::RUNVQ, runtime::Site(4));

  const int64_t words = (length - kHeaderBytes) / 2;
  // A sheet's positions are 16-bit: a file of more than 65,534 data bytes cannot be held.
  if (words > 32767) ErrorStop(RunError::Overflow, Module::RUNVQ, runtime::Site(5));
  // below 1: "Subscript out of range"
  sheet.Redim(1, static_cast<int32_t>(words), runtime::Site(6));

  slot = runtime::FreeFile(Module::RUNVQ, runtime::Site(7));
  runtime::OpenFile(slot, file_name, runtime::FileMode::Binary, Module::RUNVQ,
                    runtime::IfMissing::Fail, runtime::Site(8));
  std::array<uint8_t, kHeaderBytes> header{};
  runtime::ReadBytes(slot, 0, header, Module::RUNVQ, runtime::Site(9));
  const size_t data_bytes = gfx::SheetDataLength(header.data());
  // The file ends before the length field's bytes: the file is closed first, as the
  // runtime's block read did.
  if (static_cast<int64_t>(data_bytes) > length - kHeaderBytes) {
    runtime::CloseFile(slot, Module::RUNVQ, runtime::Site(10));
    ErrorStop(RunError::BadFileMode, Module::RUNVQ, runtime::Site(11));
  }
  // An odd data length one byte past the last whole word would write beyond the sheet.
  if (data_bytes > 2 * sheet.size()) {
    runtime::CloseFile(slot, Module::RUNVQ, runtime::Site(12));
    ErrorStop(RunError::SubscriptOutOfRange, Module::RUNVQ, runtime::Site(13));
  }
  // Words the length field does not cover stay 0, as the sheet was made.
  std::span<uint8_t> storage(reinterpret_cast<uint8_t*>(sheet.data()), data_bytes);
  runtime::ReadBytes(slot, kHeaderBytes, storage, Module::RUNVQ, runtime::Site(14));
  runtime::CloseFile(slot, Module::RUNVQ, runtime::Site(15));
}

void BuildSpriteIndex(const SpriteWords& sheet, SpriteWords& index) {
  SpriteWords found;
  found.Redim(1, gfx::kMaxSheetSprites, runtime::Site(16));
  const int32_t last = sheet.Last();
  int32_t p = 1;
  int32_t k = 1;
  do {
    found(k, runtime::Site(20)) =
        static_cast<int16_t>(p);  // the 1,001st sprite: "Subscript out of range"
    ++k;
    const int16_t width_word = sheet(p, runtime::Site(21));
    const int16_t height = sheet(p + 1, runtime::Site(22));
    // A negative size would walk backwards or stand still; the width word counts as negative
    // from 8000h on, where DrawSprite would read a width of 4,096 or more.
    if (width_word < 0 || height < 0)
      ErrorStop(RunError::IllegalFunctionCall, Module::RUNVQ, runtime::Site(17));
    const int32_t width = runtime::Div16(width_word, 8);
    // Computed wide, so that a product that wraps to a small 16-bit value is caught.
    int32_t record_bytes = width * height + gfx::kRecordHeaderBytes;
    if (record_bytes > gfx::kMaxRecordBytes)
      ErrorStop(RunError::Overflow, Module::RUNVQ, runtime::Site(18));
    // Zero-sized records are kept: they take two words and draw nothing, so two spare zero
    // words at the end of a sheet index as an empty sprite.
    if (record_bytes % 2 != 0) ++record_bytes;
    p += record_bytes / 2;
  } while (p < last);

  const int32_t count = k - 1;
  index.Redim(1, count, runtime::Site(19));
  for (int32_t i = 1; i <= count; ++i) index(i, runtime::Site(23)) = found(i, runtime::Site(24));
}

std::span<const uint8_t> SpriteRecord(const SpriteWords& sheet, const SpriteWords& index,
                                      int16_t k) {
  const int32_t p = index(k, runtime::Site(25));
  // The span ends where the sheet ends, so that a record running past it draws only what is
  // there; the checked access keeps a stray index entry from pointing outside the sheet.
  const auto* first = reinterpret_cast<const uint8_t*>(&sheet(p, runtime::Site(26)));
  return {first, 2 * static_cast<size_t>(sheet.Last() - p + 1)};
}

}  // namespace frontend
