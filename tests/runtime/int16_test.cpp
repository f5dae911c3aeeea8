// SPDX-License-Identifier: GPL-2.0-or-later
// Signed 16-bit wrap and the conversion of reals to integers.
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/int16.h"
#include "tests/support/test_support.h"

namespace {

using runtime::Module;
using runtime::RunError;

// Values outside the range move by multiples of 65,536: 32768 becomes -32768 and 65535 becomes -1.
// INT32_MIN has 16 zero bits at the bottom and gives 0; INT32_MAX has 16 ones and gives -1.
TEST(Wrap16, KeepsTheLow16BitsAsTwosComplement) {
  struct Case {
    int32_t value;
    int16_t expected;
  };
  const Case cases[] = {
      {0, 0},           {32767, 32767},  {32768, -32768}, {65535, -1},       {65536, 0},
      {-32768, -32768}, {-32769, 32767}, {-65536, 0},     {0x12345, 0x2345}, {INT32_MIN, 0},
      {INT32_MAX, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::Wrap16(c.value), c.expected) << c.value;
}

TEST(Wrap16, ArithmeticWrapsWithoutACheck) {
  EXPECT_EQ(runtime::Add16(32767, 1), -32768);
  EXPECT_EQ(runtime::Add16(-32768, -1), 32767);
  EXPECT_EQ(runtime::Sub16(-32768, 1), 32767);
  // The true result, 32768, is one too large and wraps back to -32768; negating the lowest value
  // by Mul16 does the same.
  EXPECT_EQ(runtime::Sub16(0, -32768), -32768);
  EXPECT_EQ(runtime::Mul16(300, 300), 24464);  // 90,000 - 65,536
  EXPECT_EQ(runtime::Mul16(256, 256), 0);
  EXPECT_EQ(runtime::Mul16(-32768, -1), -32768);
  // Division truncates toward zero.
  EXPECT_EQ(runtime::Div16(7, 2), 3);
  EXPECT_EQ(runtime::Div16(-7, 2), -3);
  EXPECT_EQ(runtime::Div16(7, -2), -3);
  EXPECT_EQ(runtime::Div16(-7, -2), 3);
  // The one quotient that does not fit: 32768 wraps instead of trapping.
  EXPECT_EQ(runtime::Div16(-32768, -1), -32768);
}

struct RoundCase {
  double value;
  int16_t expected;
};

const RoundCase kRoundCases[] = {
    {0.0, 0},
    {-0.0, 0},
    {0.5, 0},
    {1.5, 2},
    {2.5, 2},
    {3.5, 4},
    {-0.5, 0},
    {-1.5, -2},
    {-2.5, -2},
    {-3.5, -4},
    {0.4999999, 0},
    {0.5000001, 1},
    {2.4, 2},
    {2.6, 3},
    {-2.6, -3},
    {32766.5, 32766},
    {32767.4, 32767},
    {-32767.5, -32768},
    {-32768.5, -32768},
    {-32768.4, -32768},
    {1e-300, 0},
    {-32768.5 + 1e-11, -32768},
    {32767.5 - 1e-11, 32767},
};

TEST(ToInt16, RoundsToNearestAndHalvesToEven) {
  for (const RoundCase& c : kRoundCases) {
    EXPECT_EQ(runtime::ToInt16(c.value, Module::RUNVQ), c.expected) << c.value;
    // The long double overload must agree with the double one on every case.
    EXPECT_EQ(runtime::ToInt16(static_cast<long double>(c.value), Module::RUNVQ), c.expected)
        << c.value;
  }
  // Single precision values reach it exactly.
  EXPECT_EQ(runtime::ToInt16(static_cast<double>(2.5f), Module::RUNVQ), 2);
  EXPECT_EQ(runtime::ToInt16(static_cast<double>(-4.5f), Module::RUNVQ), -4);
}

TEST(ToInt16, OverflowsJustOutside16Bits) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {32767.5,      32768.0,
                          32768.4,      -32768.6,
                          -32769.0,     65536.0,
                          1e10,         -1e10,
                          1e19,         -1e19,
                          inf,          -inf,
                          std::nan(""), std::nextafter(-32768.5, -32769.0)};
  for (double value : cases) {
    SCOPED_TRACE(value);
    EXPECT_ERROR_STOP(runtime::ToInt16(value, Module::ZUBPAL), RunError::Overflow, Module::ZUBPAL);
    EXPECT_ERROR_STOP(runtime::ToInt16(static_cast<long double>(value), Module::ZUBKGEN),
                      RunError::Overflow, Module::ZUBKGEN);
  }
}

// The rounding as it was first written, from floor and a test of the fraction: the one-instruction
// form must give the same integer for every value.
long double FloorAndFractionRound(long double value) {
  long double floor_value = std::floor(value);
  long double diff = value - floor_value;
  if (diff > 0.5L) return floor_value + 1.0L;
  if (diff < 0.5L) return floor_value;
  return std::fmod(floor_value, 2.0L) == 0.0L ? floor_value : floor_value + 1.0L;
}

void ExpectSameRounding(double value) {
  const auto expected = static_cast<int64_t>(FloorAndFractionRound(value));
  EXPECT_EQ(runtime::RoundHalfEven(value), expected) << value;
  EXPECT_EQ(runtime::RoundHalfEven(static_cast<long double>(value)), expected) << value;
}

TEST(RoundHalfEven, MatchesFloorAndFraction) {
  const double kTwo52 = 4503599627370496.0;
  const double cases[] = {
      // ties, either side of zero
      0.5, 1.5, 2.5, 3.5, 9.5, 10.5, 190.5, -0.5, -1.5, -2.5, -3.5, -9.5, -10.5, -190.5,
      // just either side of a tie
      std::nextafter(0.5, 0.0), std::nextafter(0.5, 1.0), std::nextafter(-2.5, 0.0),
      std::nextafter(-2.5, -3.0),
      // zeros, tiny and whole values
      0.0, -0.0, 1e-300, -1e-300, 5e-324, 7.0, -7.0,
      // the 16-bit limits and the halves around them
      32767.0, 32767.4, 32767.5, 32768.0, 32766.5, -32768.0, -32768.4, -32768.5, -32768.6, -32767.5,
      -32769.5, 65535.5, -65536.5,
      // large values: the last halves a double holds, whole numbers past them, 64-bit range
      kTwo52 - 0.5, kTwo52 - 1.5, -(kTwo52 - 0.5), -(kTwo52 - 1.5), kTwo52, kTwo52 + 1.0,
      -kTwo52 - 1.0, 1e18, -1e18, 0x1.fffffffffffffp62, -0x1p63};
  for (double value : cases) ExpectSameRounding(value);
}

// What the program rounds: every projection of a star (any 16-bit coordinate over every depth it
// is drawn from), every star colour, and every bar end of the Options screen.
TEST(RoundHalfEven, MatchesFloorAndFractionOverTheProgramsValues) {
  for (int z = 5; z <= 201; ++z) {
    for (int v = -32768; v <= 32767; ++v) {
      const double column = v / static_cast<double>(z) + 160.0;
      ASSERT_EQ(runtime::RoundHalfEven(column), static_cast<int64_t>(FloorAndFractionRound(column)))
          << v << " / " << z;
      const double row = v / static_cast<double>(z) + 100.0;
      ASSERT_EQ(runtime::RoundHalfEven(row), static_cast<int64_t>(FloorAndFractionRound(row)))
          << v << " / " << z;
    }
  }
  const long double k280 = 280.0f, k1_2 = 1.2f, k2_4 = 2.4f, k20 = 20.0f, k40 = 40.0f, k10 = 10.0f;
  for (int v = -32768; v <= 32767; ++v) {
    ExpectSameRounding(10.0 - v / 20.0);
    for (long double bar : {k280 - k1_2 * v, k280 - k2_4 * v, v / k20 + k40, k280 - v / k10}) {
      ASSERT_EQ(runtime::RoundHalfEven(bar), static_cast<int64_t>(FloorAndFractionRound(bar))) << v;
    }
  }
}

}  // namespace
