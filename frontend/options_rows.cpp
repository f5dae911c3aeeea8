// SPDX-License-Identifier: GPL-2.0-or-later
// The Options bars' left ends and the speed's shown value.
#include "frontend/options_rows.h"

#include "runtime/int16.h"

namespace frontend {

namespace {

constexpr long double k280 = 280.0f, k1_2 = 1.2f, k2_4 = 2.4f, k20 = 20.0f, k40 = 40.0f,
                      k10 = 10.0f;

}  // namespace

int16_t BarEnd(long double value) {
  if (!(value >= -32768.5L)) return -32768;
  if (value >= 32767.5L) return 32767;
  return static_cast<int16_t>(runtime::RoundHalfEven(value));
}

int16_t StarsBar(int16_t value) {
  return BarEnd(k280 - k1_2 * value);
}

int16_t ExplosionsBar(int16_t value) {
  return runtime::Wrap16(280 - 2 * value);
}

int16_t ParticlesBar(int16_t value) {
  return BarEnd(k280 - k2_4 * value);
}

int16_t SpeedBar(int16_t value) {
  return BarEnd(value / k20 + k40);
}

int16_t MenuStarsBar(int16_t value) {
  return BarEnd(k280 - value / k10);
}

int16_t SpeedShown(int16_t value) {
  return runtime::Sub16(4800, value);
}

}  // namespace frontend
