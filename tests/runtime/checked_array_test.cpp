// SPDX-License-Identifier: GPL-2.0-or-later
// Bounds-checked arrays with their own first index.
#include <cstdint>

#include "runtime/checked_array.h"
#include "tests/support/test_support.h"

namespace {

using runtime::Module;
using runtime::RunError;

TEST(FixedArray, AcceptsExactlyItsOwnIndexRange) {
  runtime::FixedArray<int16_t, 0, 2400, Module::RUNVQ> stars;
  runtime::FixedArray<int16_t, 1, 101, Module::ZUBKGEN> lines;
  struct Case {
    int32_t index;
    bool in_stars;
    bool in_lines;
  };
  const Case cases[] = {
      {-1, false, false}, {0, true, false},    {1, true, true},      {101, true, true},
      {102, true, false}, {2400, true, false}, {2401, false, false}, {-32768, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    if (c.in_stars) {
      stars(c.index) = static_cast<int16_t>(c.index);
      EXPECT_EQ(stars(c.index), static_cast<int16_t>(c.index));
    } else {
      EXPECT_ERROR_STOP(stars(c.index), RunError::SubscriptOutOfRange, Module::RUNVQ);
    }
    if (c.in_lines) {
      lines(c.index) = 7;
    } else {
      EXPECT_ERROR_STOP(lines(c.index), RunError::SubscriptOutOfRange, Module::ZUBKGEN);
    }
  }
  // Element First is the first of the storage.
  EXPECT_EQ(lines.data()[0], 7);
  EXPECT_EQ(&lines(101), lines.data() + 100);
}

TEST(CheckedArray, RedimMakesAZeroFilledRangeOfItsOwn) {
  runtime::CheckedArray<int16_t, Module::RUNVQ> sheet;
  EXPECT_EQ(sheet.First(), 1);
  EXPECT_EQ(sheet.Last(), 1);
  EXPECT_ERROR_STOP(sheet(0), RunError::SubscriptOutOfRange, Module::RUNVQ);
  sheet(1) = 5;
  sheet.Redim(-3, 4);
  EXPECT_EQ(sheet.size(), 8u);
  for (int32_t i = -3; i <= 4; ++i) EXPECT_EQ(sheet(i), 0) << i;
  sheet(-3) = 11;
  EXPECT_EQ(sheet.data()[0], 11);
  EXPECT_ERROR_STOP(sheet(-4), RunError::SubscriptOutOfRange, Module::RUNVQ);
  EXPECT_ERROR_STOP(sheet(5), RunError::SubscriptOutOfRange, Module::RUNVQ);
  const auto& view = sheet;
  EXPECT_ERROR_STOP(view(5), RunError::SubscriptOutOfRange, Module::RUNVQ);
  // A single element is a valid range; an upside-down one is not, and keeps the old contents.
  sheet.Redim(7, 7);
  EXPECT_EQ(sheet.size(), 1u);
  sheet(7) = 3;
  EXPECT_ERROR_STOP(sheet.Redim(2, 1), RunError::SubscriptOutOfRange, Module::RUNVQ);
  EXPECT_EQ(sheet(7), 3);
}

}  // namespace
