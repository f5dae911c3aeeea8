// SPDX-License-Identifier: GPL-2.0-or-later
// The display's time: the refresh period, the retrace bit and its edges.
#include <cstdint>

#include "emu/retrace_timing.h"
#include "tests/support/test_support.h"

namespace {

// Checks the conversions between nanoseconds and retrace periods. RetraceStartNs turns a period's
// number into its start, and PeriodAt, RetraceBitAt and NextBitChangeNs are tested against that
// start and the nanosecond before it, where a rounding error would show.
TEST(RetraceTiming, PeriodIsThatOf70Point086Hz) {
  EXPECT_EQ(emu::RetraceStartNs(0), 0);
  EXPECT_EQ(emu::RetraceStartNs(1), 14'268'123);  // 14,368,000,000 / 1,007, rounded down
  EXPECT_EQ(emu::RetraceStartNs(1007), 14'368'000'000);
  // The exact rate is about 70.0863, so the tolerance of 0.0005 takes in the rounded 70.086.
  const double hz = 1e9 * 70'086.0 / static_cast<double>(emu::RetraceStartNs(70'086));
  EXPECT_NEAR(hz, 70.086, 0.0005);
  // 25.175 MHz over 800 x 449 dots, exactly.
  EXPECT_EQ(emu::RetraceStartNs(25'175'000), 359'200 * int64_t{1'000'000'000});
}

TEST(RetraceTiming, BitIsSetFor64MicrosecondsAtTheStartOfEachPeriod) {
  // 1007 periods last a whole number of nanoseconds, so its neighbours test the rounding. For the
  // last entry, n times 14,368,000,000 would not fit in 64 bits, though the start itself does.
  const int64_t periods[] = {1, 2, 1006, 1007, 1008, 70'086, 123'456'789, 400'000'000'000};
  for (int64_t n : periods) {
    SCOPED_TRACE(n);
    const int64_t start = emu::RetraceStartNs(n);
    EXPECT_FALSE(emu::RetraceBitAt(start - 1));
    EXPECT_TRUE(emu::RetraceBitAt(start));
    EXPECT_TRUE(emu::RetraceBitAt(start + 63'999));
    EXPECT_FALSE(emu::RetraceBitAt(start + 64'000));
    EXPECT_EQ(emu::PeriodAt(start - 1), n - 1);
    EXPECT_EQ(emu::PeriodAt(start), n);
    EXPECT_EQ(emu::NextBitChangeNs(start - 1), start);
    EXPECT_EQ(emu::NextBitChangeNs(start), start + 64'000);
    EXPECT_EQ(emu::NextBitChangeNs(start + 63'999), start + 64'000);
    EXPECT_EQ(emu::NextBitChangeNs(start + 64'000), emu::RetraceStartNs(n + 1));
  }
}

TEST(RetraceTiming, PeriodAtAgreesWithEveryStartOverTwoMinutes) {
  for (int64_t n = 1; n <= 10'000; ++n) {
    const int64_t start = emu::RetraceStartNs(n);
    ASSERT_EQ(emu::PeriodAt(start), n);
    ASSERT_EQ(emu::PeriodAt(start - 1), n - 1);
    ASSERT_GT(start, emu::RetraceStartNs(n - 1));
  }
}

}  // namespace
