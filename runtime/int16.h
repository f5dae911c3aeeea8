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

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0): the
// processor's own conversion in the default rounding mode, which nothing in the program changes,
// so one instruction and no branch (the build's -fno-math-errno lets the compiler inline it).
// Exact for every value within 64 bits; outside them the result is unspecified, so callers that
// may see such values test the range first, as ToInt16 does.
inline int64_t RoundHalfEven(double value) {
#if defined(__wasm__)
  // WebAssembly's own instruction (f64.nearest) rounds so; its llrint is a library call that
  // rounds with branches. The conversion after it saturates, and is exact within 64 bits.
  return static_cast<int64_t>(std::nearbyint(value));
#else
  return std::llrint(value);
#endif
}
inline int64_t RoundHalfEven(long double value) {
  return std::llrint(value);
}

// A real stored into a 16-bit integer: rounded half to even; "Overflow" outside 16 bits. The
// range is that of the values that round into 16 bits, -32768.5 (which rounds to -32768) up to
// but not including 32767.5 (which rounds to 32768); NaN fails it too.
inline int16_t ToInt16(double value, Module module, runtime::StopSite where = {}) {
  if (!(value >= -32768.5 && value < 32767.5)) ErrorStop(RunError::Overflow, module, where);
  return static_cast<int16_t>(RoundHalfEven(value));
}
inline int16_t ToInt16(long double value, Module module, runtime::StopSite where = {}) {
  if (!(value >= -32768.5L && value < 32767.5L)) ErrorStop(RunError::Overflow, module, where);
  return static_cast<int16_t>(RoundHalfEven(value));
}

}  // namespace runtime
