// SPDX-License-Identifier: GPL-2.0-or-later
// Loading sprite sheets and walking them: well-formed sheets, every error stop, the decided cases.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "gfx/primitives.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using runtime::Module;
using runtime::RunError;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::SheetFile;
using testing_support::WriteFile;

std::vector<int16_t> Contents(const frontend::SpriteWords& a) {
  std::vector<int16_t> out;
  for (int32_t i = a.First(); i <= a.Last(); ++i) out.push_back(a(i));
  return out;
}

struct WellFormed {
  const char* what;
  std::vector<uint16_t> words;
  std::vector<int16_t> index;
};

// The case's name in ctest's list, rather than its object's bytes.
void PrintTo(const WellFormed& w, std::ostream* os) {
  *os << w.what;
}

class WellFormedSheet : public testing::TestWithParam<WellFormed> {};

TEST_P(WellFormedSheet, LoadsWordForWordAndIndexesEveryRecord) {
  ScratchDir dir;
  WriteFile("logo.gfx", SheetFile(GetParam().words));
  frontend::SpriteWords sheet;
  frontend::SpriteWords index;
  frontend::LoadSpriteSheet("logo", sheet);
  frontend::BuildSpriteIndex(sheet, index);
  std::vector<int16_t> expected_words(GetParam().words.begin(), GetParam().words.end());
  EXPECT_EQ(sheet.First(), 1);
  EXPECT_EQ(Contents(sheet), expected_words);
  EXPECT_EQ(index.First(), 1);
  EXPECT_EQ(Contents(index), GetParam().index);
}

// 3 x 3 (one pad byte, 7 words) then 2 x 2 (4 words): N = 11, the walk ends at p = 12.
const std::vector<uint16_t> kNineThenFour = {24,     3,  0x0201, 0x0403, 0x0605, 0x0807,
                                             0x0009, 16, 2,      0x0B0A, 0x0D0C};

std::vector<uint16_t> Plus(std::vector<uint16_t> words, std::vector<uint16_t> more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, WellFormedSheet,
    testing::Values(
        // 17 bytes, length field 10, N = 5.
        WellFormed{"OneThreeByTwo", {24, 2, 0x0201, 0x0403, 0x0605}, {1}},
        WellFormed{"NineThenFour", kNineThenFour, {1, 8}},
        // p = 12 = N: a single spare word is not indexed.
        WellFormed{"OneSpareWord", Plus(kNineThenFour, {0x7777}), {1, 8}},
        // p = 12 < 13: the two spare words are taken as a third record (2 x 3 here).
        WellFormed{"TwoSpareWords", Plus(kNineThenFour, {16, 3}), {1, 8, 12}},
        // 4 + 1 bytes round up to 3 words, so the next record starts at 4.
        WellFormed{"OnePixelSprite", {8, 1, 0x0007, 8, 1, 0x0009}, {1, 4}},
        // Width word 27: the low three bits are ignored, a width of 3.
        WellFormed{"WidthLowBitsIgnored", {27, 1, 0x0201, 0x0003, 8, 1, 0x0005}, {1, 5}},
        // Zero-sized records take two words and stay in the index; they draw nothing.
        WellFormed{"ZeroSizedRecords", {0, 5, 8, 0, 8, 1, 0x0001}, {1, 3, 5}},
        // The largest record (3 x 10,921 + 4 = 32,767 bytes) runs past the sheet: the walk ends.
        WellFormed{"LargestRecordPastTheEnd", {24, 10921, 0x0101, 0x0101}, {1}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(SpriteSheetFile, NameAlwaysGetsGfxAppended) {
  ScratchDir dir;
  WriteFile("logo.gfx", SheetFile({8, 1, 0x0001}));
  frontend::SpriteWords sheet;
  frontend::LoadSpriteSheet("logo", sheet);
  EXPECT_EQ(sheet.Last(), 3);
  // "logo.gfx" means the file logo.gfx.gfx, which is not there.
  EXPECT_ERROR_STOP(frontend::LoadSpriteSheet("logo.gfx", sheet), RunError::FileNotFound,
                    Module::RUNVQ);
  WriteFile("logo.gfx.gfx", SheetFile({8, 1, 0x0001, 0, 0}));
  frontend::LoadSpriteSheet("logo.gfx", sheet);
  EXPECT_EQ(sheet.Last(), 5);
}

TEST(SpriteSheetFile, MissingFileStopsAndLeavesNothingBehind) {
  ScratchDir dir;
  frontend::SpriteWords sheet;
  EXPECT_ERROR_STOP(frontend::LoadSpriteSheet("logo", sheet), RunError::FileNotFound,
                    Module::RUNVQ);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(runtime::IsOpen(1));
}

TEST(SpriteSheetFile, LoadingChangesNoFileAndClosesItsSlots) {
  ScratchDir dir;
  const std::string bytes = SheetFile({24, 2, 0x0201, 0x0403, 0x0605});
  WriteFile("logo.gfx", bytes);
  frontend::SpriteWords sheet;
  frontend::LoadSpriteSheet("logo", sheet);
  EXPECT_EQ(ReadFile("logo.gfx"), bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_FALSE(runtime::IsOpen(1));
  EXPECT_FALSE(runtime::IsOpen(2));
}

TEST(SpriteSheetFile, WordsBeyondAShortLengthFieldAreZero) {
  ScratchDir dir;
  // N = 5, but the length field covers only the first three words.
  WriteFile("logo.gfx", SheetFile({24, 2, 0x0201, 0x0403, 0x0605}, 6));
  frontend::SpriteWords sheet;
  frontend::LoadSpriteSheet("logo", sheet);
  EXPECT_EQ(Contents(sheet), (std::vector<int16_t>{24, 2, 0x0201, 0, 0}));
}

struct Broken {
  const char* what;
  std::string file;
  RunError error;
  bool stops_in_walk;  // false: LoadSpriteSheet stops
};

void PrintTo(const Broken& b, std::ostream* os) {
  *os << b.what;
}

class BrokenSheet : public testing::TestWithParam<Broken> {};

TEST_P(BrokenSheet, StopsWithItsMessage) {
  ScratchDir dir;
  WriteFile("logo.gfx", GetParam().file);
  frontend::SpriteWords sheet;
  frontend::SpriteWords index;
  if (GetParam().stops_in_walk) {
    frontend::LoadSpriteSheet("logo", sheet);
    EXPECT_ERROR_STOP(frontend::BuildSpriteIndex(sheet, index), GetParam().error, Module::RUNVQ);
  } else {
    EXPECT_ERROR_STOP(frontend::LoadSpriteSheet("logo", sheet), GetParam().error, Module::RUNVQ);
  }
  for (int16_t slot = 1; slot <= 3; ++slot) EXPECT_FALSE(runtime::IsOpen(slot));
}

std::vector<uint16_t> OnePixelSprites(int count) {
  std::vector<uint16_t> words;
  for (int i = 0; i < count; ++i) words.insert(words.end(), {8, 1, 0x0001});
  return words;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, BrokenSheet,
    testing::Values(
        Broken{"EmptyFile", "", RunError::SubscriptOutOfRange, false},
        Broken{"SevenBytes", SheetFile({}), RunError::SubscriptOutOfRange, false},
        Broken{"EightBytes", SheetFile({}, 1) + '\x01', RunError::SubscriptOutOfRange, false},
        // N = 1: the first record's height would be read at position 2.
        Broken{"NineBytes", SheetFile({8}), RunError::SubscriptOutOfRange, true},
        Broken{"TenBytes", SheetFile({8}, 2) + '\x01', RunError::SubscriptOutOfRange, true},
        // The file ends before the bytes the length field announces.
        Broken{"LengthPastTheFile", SheetFile({24, 2, 0x0201, 0x0403, 0x0605}, 12),
               RunError::BadFileMode, false},
        // 11 data bytes and N = 5: the odd byte would land past the last word.
        Broken{"OddLengthPastTheLastWord", SheetFile({24, 2, 0x0201, 0x0403, 0x0605}, 11) + '\x07',
               RunError::SubscriptOutOfRange, false},
        // 65,536 data bytes: N = 32,768 does not fit a 16-bit position.
        Broken{"MoreThan65534DataBytes", SheetFile(std::vector<uint16_t>(32768, 0), 65534),
               RunError::Overflow, false},
        Broken{"ThousandAndOneSprites", SheetFile(OnePixelSprites(1001)),
               RunError::SubscriptOutOfRange, true},
        Broken{"NegativeHeight", SheetFile({8, 0xFFFF, 0, 0}), RunError::IllegalFunctionCall, true},
        // From 8000h on the width word is negative in the walk (and 4,096 wide when drawn).
        Broken{"NegativeWidthWord", SheetFile({0x8000, 0, 0, 0}), RunError::IllegalFunctionCall,
               true},
        Broken{"NegativeSecondRecord", SheetFile({8, 1, 1, 0xFFF8, 1}),
               RunError::IllegalFunctionCall, true},
        // 3 x 10,922 + 4 = 32,770 bytes: one past what a 16-bit length holds.
        Broken{"RecordPast32767", SheetFile({24, 10922, 0, 0}), RunError::Overflow, true},
        // 256 x 256 + 4 wraps to 4 in 16 bits; it must not pass as a tiny record.
        Broken{"RecordSizeThatWraps", SheetFile({2048, 256, 0, 0}), RunError::Overflow, true}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(SpriteIndexLimit, ThousandSpritesFit) {
  ScratchDir dir;
  WriteFile("logo.gfx", SheetFile(OnePixelSprites(1000)));
  frontend::SpriteWords sheet;
  frontend::SpriteWords index;
  frontend::LoadSpriteSheet("logo", sheet);
  frontend::BuildSpriteIndex(sheet, index);
  ASSERT_EQ(index.Last(), 1000);
  EXPECT_EQ(index(1000), 2998);
}

class SpriteRecords : public testing::Test {
 protected:
  void SetUp() override { frontend::ResetToProgramStart(); }
  void TearDown() override { frontend::ResetToProgramStart(); }
  ScratchDir dir_;
};

TEST_F(SpriteRecords, RecordRunningPastTheSheetDrawsOnlyWhatIsInside) {
  // Sprite 2 claims 4 x 4 pixels, but the sheet ends after its first row.
  WriteFile("logo.gfx", SheetFile({8, 1, 0x0007, 32, 4, 0x0505, 0x0505}));
  frontend::LoadSpriteSheet("logo", frontend::state.SpriteSheet);
  frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
  ASSERT_EQ(Contents(frontend::state.SpriteIndex), (std::vector<int16_t>{1, 4}));
  std::span<const uint8_t> record =
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, 2);
  EXPECT_EQ(record.size(), 8u);

  std::array<uint8_t, pc::kPictureBytes> picture{};
  picture.fill(9);
  gfx::DrawSprite(picture.data(), 10, 20, record);
  for (int y = 19; y <= 24; ++y) {
    for (int x = 9; x <= 14; ++x) {
      const uint8_t expected = (y == 20 && x >= 10 && x <= 13) ? 5 : 9;
      EXPECT_EQ(picture[static_cast<size_t>(y * 320 + x)], expected) << x << "," << y;
    }
  }
}

TEST_F(SpriteRecords, RecordStartsAtItsIndexEntry) {
  WriteFile("logo.gfx", SheetFile(kNineThenFour));
  frontend::LoadSpriteSheet("logo", frontend::state.SpriteSheet);
  frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
  std::span<const uint8_t> second =
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, 2);
  ASSERT_EQ(second.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.end()),
            (std::vector<uint8_t>{16, 0, 2, 0, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, 1).size(),
      22u);
  EXPECT_ERROR_STOP(
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, 3),
      RunError::SubscriptOutOfRange, Module::RUNVQ);
  EXPECT_ERROR_STOP(
      frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, 0),
      RunError::SubscriptOutOfRange, Module::RUNVQ);
}

}  // namespace
