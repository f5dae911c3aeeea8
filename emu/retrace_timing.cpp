// SPDX-License-Identifier: GPL-2.0-or-later
// Retrace edges from the exact period, and the two clocks.
#include "emu/retrace_timing.h"

#include "platform/clock.h"

namespace emu {

// Split into whole and partial groups of 1,007 periods so that no product overflows 64 bits.
int64_t RetraceStartNs(int64_t n) {
  return (n / kPeriodDenominator) * kPeriodNumeratorNs +
         (n % kPeriodDenominator) * kPeriodNumeratorNs / kPeriodDenominator;
}

int64_t PeriodAt(int64_t t_ns) {
  int64_t n = (t_ns / kPeriodNumeratorNs) * kPeriodDenominator +
              (t_ns % kPeriodNumeratorNs) * kPeriodDenominator / kPeriodNumeratorNs;
  // The division can land one period early or late where the start was rounded down.
  while (RetraceStartNs(n + 1) <= t_ns) ++n;
  while (n > 0 && RetraceStartNs(n) > t_ns) --n;
  return n;
}

bool RetraceBitAt(int64_t t_ns) {
  return t_ns - RetraceStartNs(PeriodAt(t_ns)) < kRetraceActiveNs;
}

int64_t NextBitChangeNs(int64_t t_ns) {
  int64_t n = PeriodAt(t_ns);
  int64_t start = RetraceStartNs(n);
  if (t_ns < start + kRetraceActiveNs) return start + kRetraceActiveNs;
  return RetraceStartNs(n + 1);
}

RealTime::RealTime() : origin_ns_(platform::MonotonicNs()) {
  platform::PrepareExactSleeps();
}

int64_t RealTime::NowNs() {
  return platform::MonotonicNs() - origin_ns_;
}

void RealTime::WaitUntilNs(int64_t t_ns) {
  while (!platform::SleepUntilMonotonicNs(origin_ns_ + t_ns)) {
  }
}

}  // namespace emu
