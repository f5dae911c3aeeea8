// SPDX-License-Identifier: GPL-2.0-or-later
// The DAC behind its ports, and the log of port accesses.
#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

using emu::PortAccess;

class DacPorts : public ::testing::Test {
 protected:
  const std::array<uint8_t, 768>& Dac() const { return test_.machine.DacState().Components(); }
  static void WriteEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::OutPort(pc::kDacWriteIndexPort, index);
    for (uint8_t v : {r, g, b}) pc::OutPort(pc::kDacDataPort, v);
  }
  testing_support::TestMachine test_;
};

TEST_F(DacPorts, WriteAdvancesToTheNextEntryAfterBlue) {
  pc::OutPort(pc::kDacWriteIndexPort, 10);
  for (int v = 1; v <= 7; ++v) pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(v));
  EXPECT_EQ(Dac()[30], 1);
  EXPECT_EQ(Dac()[31], 2);
  EXPECT_EQ(Dac()[32], 3);
  EXPECT_EQ(Dac()[33], 4);
  EXPECT_EQ(Dac()[35], 6);
  EXPECT_EQ(Dac()[36], 7);  // entry 12 red; its green and blue not yet written
  EXPECT_EQ(Dac()[37], 0);
  EXPECT_EQ(Dac()[27], 0);
}

TEST_F(DacPorts, EntryAfter255Is0) {
  pc::OutPort(pc::kDacWriteIndexPort, 255);
  for (int v : {11, 12, 13, 21, 22, 23}) pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(v));
  EXPECT_EQ((std::array{Dac()[765], Dac()[766], Dac()[767]}), (std::array<uint8_t, 3>{11, 12, 13}));
  EXPECT_EQ((std::array{Dac()[0], Dac()[1], Dac()[2]}), (std::array<uint8_t, 3>{21, 22, 23}));

  pc::OutPort(pc::kDacReadIndexPort, 255);
  std::vector<uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(pc::InPort(pc::kDacDataPort));
  EXPECT_EQ(read, (std::vector<uint8_t>{11, 12, 13, 21, 22, 23}));
}

TEST_F(DacPorts, ComponentsKeepSixBitsOfEveryByte) {
  for (int v = 0; v < 256; ++v) {
    WriteEntry(7, static_cast<uint8_t>(v), 0, 0);
    EXPECT_EQ(Dac()[21], v & 0x3F) << v;
    pc::OutPort(pc::kDacReadIndexPort, 7);
    EXPECT_EQ(pc::InPort(pc::kDacDataPort), v & 0x3F) << v;
  }
}

TEST_F(DacPorts, IndexWriteRestartsTheComponentCount) {
  pc::OutPort(pc::kDacWriteIndexPort, 1);
  pc::OutPort(pc::kDacDataPort, 9);  // red of entry 1 only
  WriteEntry(2, 4, 5, 6);
  EXPECT_EQ((std::array{Dac()[3], Dac()[4], Dac()[5]}), (std::array<uint8_t, 3>{9, 0, 0}));
  EXPECT_EQ((std::array{Dac()[6], Dac()[7], Dac()[8]}), (std::array<uint8_t, 3>{4, 5, 6}));
}

TEST_F(DacPorts, ReadingAndWritingCountSeparately) {
  WriteEntry(3, 30, 31, 32);
  WriteEntry(4, 40, 41, 42);
  pc::OutPort(pc::kDacReadIndexPort, 3);
  EXPECT_EQ(pc::InPort(pc::kDacDataPort), 30);
  // Writing in between moves the write position only.
  WriteEntry(9, 1, 2, 3);
  std::vector<uint8_t> read;
  for (int i = 0; i < 5; ++i) read.push_back(pc::InPort(pc::kDacDataPort));
  EXPECT_EQ(read, (std::vector<uint8_t>{31, 32, 40, 41, 42}));
}

TEST_F(DacPorts, WholePaletteIsOneIndexAnd768DataAccesses) {
  pc::OutPort(pc::kDacWriteIndexPort, 0);
  for (int i = 0; i < 768; ++i) pc::OutPort(pc::kDacDataPort, static_cast<uint8_t>(i % 64));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(Dac()[static_cast<size_t>(i)], i % 64) << i;
  // A mode set leaves the palette black.
  pc::SetVideoMode(pc::kGraphicsMode);
  for (uint8_t v : Dac()) ASSERT_EQ(v, 0);
}

TEST_F(DacPorts, LogRecordsAccessesInOrderOnlyWhileEnabled) {
  pc::OutPort(pc::kDacWriteIndexPort, 1);
  EXPECT_TRUE(test_.machine.PortLog().empty());
  test_.machine.LogPorts(true);
  pc::OutPort(pc::kDacWriteIndexPort, 0x105 & 0xFF);
  pc::OutPort(pc::kDacDataPort, 63);
  pc::OutPort(pc::kDacReadIndexPort, 5);
  uint8_t red = pc::InPort(pc::kDacDataPort);
  uint8_t status = pc::InPort(pc::kInputStatusPort);
  const std::vector<PortAccess> expected{
      {PortAccess::Direction::Out, 0x3C8, 5},     {PortAccess::Direction::Out, 0x3C9, 63},
      {PortAccess::Direction::Out, 0x3C7, 5},     {PortAccess::Direction::In, 0x3C9, red},
      {PortAccess::Direction::In, 0x3DA, status},
  };
  EXPECT_EQ(red, 63);
  EXPECT_EQ(test_.machine.PortLog(), expected);
  test_.machine.ClearPortLog();
  EXPECT_TRUE(test_.machine.PortLog().empty());
  test_.machine.LogPorts(false);
  pc::OutPort(pc::kDacDataPort, 1);
  EXPECT_TRUE(test_.machine.PortLog().empty());
}

}  // namespace
