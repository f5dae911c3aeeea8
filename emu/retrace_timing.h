// SPDX-License-Identifier: GPL-2.0-or-later
// The display's time: mode 13h refreshes at 25.175 MHz / (800 x 449) = 70.086 Hz, and the
// vertical-retrace bit is set for a short stretch at the start of each refresh period.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace emu {

// One refresh period is exactly 14,368,000,000 / 1,007 ns (about 14.268 ms).
inline constexpr int64_t kPeriodNumeratorNs = 14'368'000'000;
inline constexpr int64_t kPeriodDenominator = 1'007;
inline constexpr int64_t kRetraceActiveNs = 64'000;

// Start of refresh period n (n >= 0), in ns from the display's time zero.
int64_t RetraceStartNs(int64_t n);
// The period that contains time t (t >= 0).
int64_t PeriodAt(int64_t t_ns);
bool RetraceBitAt(int64_t t_ns);
// The first time after t at which the retrace bit changes.
int64_t NextBitChangeNs(int64_t t_ns);

// Where the machine's time comes from. Virtual time only moves when the program waits.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  virtual int64_t NowNs() = 0;
  // Called when a read of the status port would only spin until t: sleep or jump there.
  virtual void WaitUntilNs(int64_t t_ns) = 0;
};

class VirtualTime final : public TimeSource {
 public:
  int64_t NowNs() override { return now_ns_; }
  void WaitUntilNs(int64_t t_ns) override {
    if (t_ns > now_ns_) now_ns_ = t_ns;
  }

 private:
  int64_t now_ns_ = 0;
};

// The monotonic clock, counted from the moment the source is made.
class RealTime : public TimeSource {
 public:
  RealTime();
  int64_t NowNs() override;
  void WaitUntilNs(int64_t t_ns) override;

 protected:
  int64_t origin_ns_;
};

}  // namespace emu
