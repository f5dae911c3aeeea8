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
    {0.0, 0},         {-0.0, 0},        {0.5, 0},           {1.5, 2},           {2.5, 2},
    {3.5, 4},         {-0.5, 0},        {-1.5, -2},         {-2.5, -2},         {-3.5, -4},
    {0.4999999, 0},   {0.5000001, 1},   {2.4, 2},           {2.6, 3},           {-2.6, -3},
    {32766.5, 32766}, {32767.4, 32767}, {-32767.5, -32768}, {-32768.5, -32768}, {-32768.4, -32768},
    {1e-300, 0},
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
  // The range is tested after rounding: 32767.5 goes to the even 32768 and overflows, while
  // 32767.4 above does not. Infinities and NaN count as overflow too.
  const double cases[] = {32767.5, 32768.0, 32768.4, -32768.6, -32769.0,    65536.0,
                          1e10,    -1e10,   inf,     -inf,     std::nan("")};
  for (double value : cases) {
    SCOPED_TRACE(value);
    EXPECT_ERROR_STOP(runtime::ToInt16(value, Module::ZUBPAL), RunError::Overflow, Module::ZUBPAL);
    EXPECT_ERROR_STOP(runtime::ToInt16(static_cast<long double>(value), Module::ZUBKGEN),
                      RunError::Overflow, Module::ZUBKGEN);
  }
}

}  // namespace
