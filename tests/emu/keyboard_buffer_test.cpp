// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard buffer: 15 keys in order, the 16th dropped.
#include <cstdint>
#include <vector>

#include "emu/keyboard_buffer.h"
#include "pc/key_words.h"
#include "pc/machine.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndDropsMore) {
  emu::KeyboardBuffer buffer;
  for (uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(buffer.Push(k)) << k;
  EXPECT_FALSE(buffer.Push(16));
  EXPECT_EQ(buffer.Count(), 15);
  std::vector<uint16_t> got;
  while (!buffer.Empty()) got.push_back(buffer.Pop());
  EXPECT_EQ(got, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(KeyboardBuffer, KeepsOrderAcrossTheRingsEnd) {
  emu::KeyboardBuffer buffer;
  std::vector<uint16_t> got;
  uint16_t next = 0;
  // Fill and drain in uneven steps so that the head passes the end of the storage many times.
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 11; ++i) {
      if (buffer.Push(next)) ++next;
    }
    for (int i = 0; i < 7 && !buffer.Empty(); ++i) got.push_back(buffer.Pop());
  }
  while (!buffer.Empty()) got.push_back(buffer.Pop());
  ASSERT_EQ(got.size(), next);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], i);
  EXPECT_EQ(buffer.Pop(), 0);  // nothing pending
}

TEST(KeyboardBuffer, MachineGivesCharactersAndExtendedKeysAsBiosWords) {
  testing_support::TestMachine test;
  EXPECT_FALSE(pc::KeyAvailable());
  test.machine.Keyboard().Push(pc::CharacterKey('y'));
  test.machine.Keyboard().Push(pc::ExtendedKey(pc::kScanLeft));
  EXPECT_TRUE(pc::KeyAvailable());
  EXPECT_TRUE(pc::KeyAvailable());  // testing takes nothing
  EXPECT_EQ(pc::ReadKey(), 'y');
  const uint16_t left = pc::ReadKey();
  EXPECT_EQ(left & 0xFF, 0);  // extended: character 0, then the scan code
  EXPECT_EQ(left >> 8, 75);
  EXPECT_FALSE(pc::KeyAvailable());
}

}  // namespace
