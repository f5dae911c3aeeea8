// SPDX-License-Identifier: GPL-2.0-or-later
// When to present with vsync. A present that waits for the display's refresh would hold up the
// machine's 70.086 Hz whenever the display refreshes more slowly, so the host presents only in
// its sleep before a retrace, and only a frame that the next refresh would show: when a newer
// frame will be ready before that refresh, this one is dropped instead. Free of SDL and of any
// clock, so that a simulated display can drive it.
#pragma once

#include <cstdint>

namespace host::sdl {

class PresentPacing {
 public:
  // The refresh period assumed while the system gives none: 60 Hz, the slowest common rate. A
  // faster display then only shows fewer frames than it could; a slower one would make presents
  // wait past a retrace.
  static constexpr int64_t kAssumedRefreshNs = 1'000'000'000 / 60;
  // A present this much slower than the quickest one waited for a refresh, and so did one that
  // took half a refresh: it returned at one.
  static constexpr int64_t kWaitedNs = 1'000'000;
  // How near an expected refresh a present must return to have waited for it.
  static constexpr int64_t kOnTimeNs = 250'000;
  // A refresh closer than this to the moment of presenting is too near to be caught.
  static constexpr int64_t kDrawNs = 1'000'000;

  // refresh_hz: the display's refresh rate as the system reports it; 0 when it does not know.
  void SetRefreshRate(double refresh_hz);
  int64_t RefreshNs() const { return refresh_ns_; }

  // A retrace began at retrace_ns: its frame replaces any frame not yet presented (dropped).
  void FrameFinished(int64_t retrace_ns);
  bool Pending() const { return pending_; }
  // Whether to present the pending frame now, in the wait for the retrace at next_retrace_ns.
  bool ShouldPresent(int64_t now_ns, int64_t next_retrace_ns) const;
  // The pending frame's present began at started_ns and returned at returned_ns.
  void Presented(int64_t started_ns, int64_t returned_ns);
  // The first refresh expected after t_ns; t_ns + the period while none has been seen.
  int64_t NextRefreshNs(int64_t t_ns) const;

  int64_t PresentedCount() const { return presented_; }
  int64_t DroppedCount() const { return dropped_; }

 private:
  int64_t refresh_ns_ = kAssumedRefreshNs;
  bool anchored_ = false;  // a present has returned at a refresh
  int64_t anchor_ns_ = 0;  // the last refresh seen
  // The refresh that shows the frame presented last: a present before it would queue behind it.
  int64_t last_shown_ns_ = 0;
  int64_t quickest_ns_ = INT64_MAX;
  bool pending_ = false;
  int64_t pending_retrace_ns_ = 0;
  int64_t presented_ = 0;
  int64_t dropped_ = 0;
};

}  // namespace host::sdl
