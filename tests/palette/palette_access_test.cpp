// SPDX-License-Identifier: GPL-2.0-or-later
// Entry and whole-palette access: the exact port accesses and what reaches the DAC.
#include <vector>

#include "tests/palette/palette_fixture.h"

using runtime::Module;
using runtime::RunError;

TEST_F(PaletteTest, ReadPaletteIsOneIndexWriteAnd768ReadsInOrder) {
  const Components pattern = Pattern(7, 3);
  SetDac(pattern);
  palette::PaletteString palette = "stale";
  palette::ReadPalette(palette);

  EXPECT_EQ(palette, AsString(pattern));
  std::vector<emu::PortAccess> expected{Out(pc::kDacReadIndexPort, 0)};
  for (uint8_t c : pattern) expected.push_back(In(pc::kDacDataPort, c));
  EXPECT_EQ(Log(), expected);
}

TEST_F(PaletteTest, WritePaletteIsOneIndexWriteAnd768WritesOfTheFirst768Bytes) {
  const Components pattern = Pattern(11, 5);
  palette::PaletteString longer = AsString(pattern) + std::string(32, '\x2A');
  palette::WritePalette(longer);

  EXPECT_EQ(Dac(), pattern);
  std::vector<emu::PortAccess> expected{Out(pc::kDacWriteIndexPort, 0)};
  for (uint8_t c : pattern) expected.push_back(Out(pc::kDacDataPort, c));
  EXPECT_EQ(Log(), expected);
}

TEST_F(PaletteTest, ReadThenWriteLeavesThePaletteUnchanged) {
  const Components pattern = Pattern(5, 60);
  SetDac(pattern);
  palette::PaletteString palette;
  palette::ReadPalette(palette);
  palette::WritePalette(palette);
  EXPECT_EQ(Dac(), pattern);
}

TEST_F(PaletteTest, ShortStringStopsAfterWritingWhatItHolds) {
  SetDac(Pattern(1, 0));
  palette::PaletteString shorter(10, '\x3F');
  EXPECT_ERROR_STOP(palette::WritePalette(shorter), RunError::IllegalFunctionCall, Module::ZUBPAL);

  std::vector<emu::PortAccess> expected{Out(pc::kDacWriteIndexPort, 0)};
  for (int n = 0; n < 10; ++n) expected.push_back(Out(pc::kDacDataPort, 0x3F));
  EXPECT_EQ(Log(), expected);
  Components after = Pattern(1, 0);
  for (size_t n = 0; n < 10; ++n) after[n] = 0x3F;
  EXPECT_EQ(Dac(), after);
}

// Only the low 8 bits of the index and of each component reach the adapter.
TEST_F(PaletteTest, EntryAccessWritesTheLow8BitsOfEveryValue) {
  struct Case {
    int16_t index;
    int entry;
  };
  const Case cases[] = {{5, 5}, {255, 255}, {256, 0}, {-1, 255}, {511, 255}, {-32768, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    SetDac(Components{});
    const int16_t red = 321, green = -1, blue = 7;  // 41h, FFh, 07h at the port
    palette::WritePaletteEntry(c.index, red, green, blue);
    auto low = static_cast<uint8_t>(c.entry);
    EXPECT_EQ(Log(), (std::vector<emu::PortAccess>{
                         Out(pc::kDacWriteIndexPort, low), Out(pc::kDacDataPort, 0x41),
                         Out(pc::kDacDataPort, 0xFF), Out(pc::kDacDataPort, 0x07)}));
    EXPECT_EQ(Entry(c.entry), (std::array<uint8_t, 3>{0x01, 0x3F, 0x07}));

    Machine().ClearPortLog();
    int16_t r = -5, g = -5, b = -5;
    palette::ReadPaletteEntry(c.index, r, g, b);
    EXPECT_EQ(Log(), (std::vector<emu::PortAccess>{
                         Out(pc::kDacReadIndexPort, low), In(pc::kDacDataPort, 0x01),
                         In(pc::kDacDataPort, 0x3F), In(pc::kDacDataPort, 0x07)}));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 63);
    EXPECT_EQ(b, 7);
  }
}
