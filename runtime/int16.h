// SPDX-License-Identifier: GPL-2.0-or-later
// Signed 16-bit arithmetic that wraps, and the conversion of reals to integers.
#pragma once

#include <cmath>
#include <cstdint>
#include "runtime/stop_site.h"

#include "runtime/error_stop.h"

namespace runtime {

// Two's-complement wrap to 16 bits, as the machine's registers do it; any wider value keeps its
// low 16 bits.
constexpr int16_t Wrap16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}
constexpr int16_t Add16(int16_t a, int16_t b) {
  return Wrap16(int32_t{a} + b);
}
constexpr int16_t Sub16(int16_t a, int16_t b) {
  return Wrap16(int32_t{a} - b);
}
constexpr int16_t Mul16(int16_t a, int16_t b) {
  return Wrap16(int32_t{a} * b);
}
// Integer division truncates toward zero; -32768 / -1 wraps as the result register does.
constexpr int16_t Div16(int16_t a, int16_t b) {
  return Wrap16(int32_t{a} / b);
}

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline double RoundHalfEven(double value) {
  double floor_value = std::floor(value);
  double diff = value - floor_value;
  if (diff > 0.5) return floor_value + 1.0;
  if (diff < 0.5) return floor_value;
  return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}
inline long double RoundHalfEven(long double value) {
  long double floor_value = std::floor(value);
  long double diff = value - floor_value;
  if (diff > 0.5L) return floor_value + 1.0L;
  if (diff < 0.5L) return floor_value;
  return std::fmod(floor_value, 2.0L) == 0.0L ? floor_value : floor_value + 1.0L;
}

// A real stored into a 16-bit integer: rounded half to even; "Overflow" outside 16 bits.
inline int16_t ToInt16(double value, Module module, runtime::StopSite where = {}) {
  double r = RoundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) ErrorStop(RunError::Overflow, module, where);
  return static_cast<int16_t>(r);
}
inline int16_t ToInt16(long double value, Module module, runtime::StopSite where = {}) {
  long double r = RoundHalfEven(value);
  if (!(r >= -32768.0L && r <= 32767.0L)) ErrorStop(RunError::Overflow, module, where);
  return static_cast<int16_t>(r);
}

}  // namespace runtime
