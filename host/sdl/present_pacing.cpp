// SPDX-License-Identifier: GPL-2.0-or-later
// The refresh clock learnt from presents that waited, and the choice to present or to drop.
#include "host/sdl/present_pacing.h"

namespace host::sdl {

void PresentPacing::SetRefreshRate(double refresh_hz) {
  const int64_t period =
      refresh_hz >= 1.0 ? static_cast<int64_t>(1'000'000'000.0 / refresh_hz) : kAssumedRefreshNs;
  if (period == refresh_ns_) return;
  refresh_ns_ = period;
  // Another display, or another mode: its refreshes are still to be seen.
  anchored_ = false;
  quickest_ns_ = INT64_MAX;
}

void PresentPacing::FrameFinished(int64_t retrace_ns) {
  if (pending_) ++dropped_;
  pending_ = true;
  pending_retrace_ns_ = retrace_ns;
}

int64_t PresentPacing::NextRefreshNs(int64_t t_ns) const {
  if (!anchored_) return t_ns + refresh_ns_;
  const int64_t since = t_ns - anchor_ns_;
  // Whole periods since the anchor, rounded down also before it.
  const int64_t periods = since >= 0 ? since / refresh_ns_ : -((-since - 1) / refresh_ns_) - 1;
  return anchor_ns_ + (periods + 1) * refresh_ns_;
}

// The next frame will reach its present as long after its retrace as this one has after its own:
// if the refresh this present could catch comes before then, no newer frame can take its place,
// and this one is shown; otherwise the newer frame is, and this one is dropped. Until a refresh
// has been seen, every frame is presented, and the first present that waits shows when they are.
bool PresentPacing::ShouldPresent(int64_t now_ns, int64_t next_retrace_ns) const {
  if (!pending_) return false;
  if (!anchored_) return true;
  const int64_t lead = now_ns - pending_retrace_ns_;
  int64_t caught = NextRefreshNs(now_ns + kDrawNs);
  if (const int64_t behind_last = NextRefreshNs(last_shown_ns_); behind_last > caught) {
    caught = behind_last;
  }
  return caught <= next_retrace_ns + lead + kDrawNs;
}

void PresentPacing::Presented(int64_t started_ns, int64_t returned_ns) {
  pending_ = false;
  ++presented_;
  const int64_t took = returned_ns - started_ns;
  if (took < quickest_ns_) quickest_ns_ = took;
  // Slower than the quickest by a margin, longer than half a refresh, or back just at a refresh
  // that was expected: it waited for that refresh.
  const int64_t expected = NextRefreshNs(returned_ns - kOnTimeNs);
  const bool at_refresh = anchored_ && expected - returned_ns <= kOnTimeNs;
  if (took - quickest_ns_ >= kWaitedNs || 2 * took >= refresh_ns_ || at_refresh) {
    anchored_ = true;
    anchor_ns_ = returned_ns;
    // It waited for its own refresh, or, while the frame before still waited for one, for
    // that: then this one is shown at the refresh after.
    last_shown_ns_ = started_ns < last_shown_ns_ ? NextRefreshNs(returned_ns) : returned_ns;
  } else {
    // Taken without a wait: the frame waits in the system's queue for the coming refresh.
    last_shown_ns_ = NextRefreshNs(returned_ns);
  }
}

}  // namespace host::sdl
