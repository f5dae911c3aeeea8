// SPDX-License-Identifier: GPL-2.0-or-later
// A model of presenting with vsync: the machine's frame loop at 70.086 Hz, the host asking the
// pacing when to present, and a simulated display that refreshes at its own rate and shows what
// was presented by then. The display's swap either returns at the refresh that shows the frame,
// or takes one frame into a queue and waits only when one is queued already (as many drivers do),
// or, with a variable refresh rate, refreshes when the frame comes.
#include "host/sdl/present_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "emu/retrace_timing.h"

namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kSeconds = 20;
constexpr int64_t kWarmUpNs = 1'000 * kMs;
constexpr int64_t kWorkNs = 1 * kMs;  // the program's own work after a retrace
constexpr int64_t kDrawNs = kMs / 2;  // the host's drawing before the swap
constexpr double kMachineHz = 70.086;
// What a refresh rate rounded to whole hertz puts a refresh off by, until the next is seen.
constexpr int64_t kRateErrorNs = 100'000;

enum class Swap { WaitsForRefresh, QueuesOne, VariableRate };

const char* SwapName(Swap swap) {
  switch (swap) {
    case Swap::WaitsForRefresh:
      return "waits";
    case Swap::QueuesOne:
      return "queues one";
    case Swap::VariableRate:
      return "variable";
  }
  return "?";
}

// A display with its own clock: refreshes at phase + k x period.
class SimulatedDisplay {
 public:
  SimulatedDisplay(double hz, int64_t phase_ns, Swap swap)
      : period_ns_(static_cast<int64_t>(1e9 / hz)), next_ns_(phase_ns), swap_(swap) {}

  struct Refresh {
    int64_t at_ns;
    int frame;           // the frame on the screen from this refresh on (-1: none yet)
    bool newer_waiting;  // a newer frame was presented and still waits in the queue
  };

  // A present that starts at start_ns (its drawing first); returns when the swap returns.
  int64_t Present(int64_t start_ns, int frame) {
    const int64_t swap_ns = start_ns + kDrawNs;
    RunUntil(swap_ns);
    switch (swap_) {
      case Swap::WaitsForRefresh:
        queue_.push_back(frame);
        RunUntil(next_ns_);
        return refreshes_.back().at_ns;
      case Swap::QueuesOne:
        if (!queue_.empty()) RunUntil(next_ns_);
        queue_.push_back(frame);
        return std::max(swap_ns, refreshes_.empty() ? 0 : refreshes_.back().at_ns);
      case Swap::VariableRate:
        // The display refreshes when the frame comes, no sooner than its fastest rate allows.
        next_ns_ = std::max(swap_ns, last_ns_ + period_ns_);
        queue_.push_back(frame);
        RunUntil(next_ns_);
        return std::max(swap_ns, refreshes_.back().at_ns);
    }
    return swap_ns;
  }

  // Every refresh up to t_ns.
  void RunUntil(int64_t t_ns) {
    while (next_ns_ <= t_ns) {
      if (!queue_.empty()) {
        shown_ = queue_.front();
        queue_.pop_front();
      }
      refreshes_.push_back({next_ns_, shown_, !queue_.empty()});
      last_ns_ = next_ns_;
      // Without frames a variable-rate display refreshes at its slowest, 48 Hz.
      next_ns_ += swap_ == Swap::VariableRate ? 1'000'000'000 / 48 : period_ns_;
    }
  }

  const std::vector<Refresh>& Refreshes() const { return refreshes_; }

 private:
  int64_t period_ns_;
  int64_t next_ns_;
  int64_t last_ns_ = 0;
  Swap swap_;
  std::deque<int> queue_;
  int shown_ = -1;
  std::vector<Refresh> refreshes_;
};

struct LoopRun {
  int64_t frames = 0;
  int64_t missed_retraces = 0;    // a retrace whose period ended before the loop got to it
  int64_t max_late_ns = 0;        // how late the loop saw a retrace, after the warm-up
  int64_t refreshes_checked = 0;  // after the warm-up
  int64_t not_newest = 0;         // refreshes showing an older frame than one ready for them
  int64_t newer_waiting = 0;      // refreshes with a newer frame queued behind the shown one
  double dropped = 0;             // frames never shown, as a fraction of the frames
};

// The host's loop: at each retrace the frame is handed to the pacing; after the program's work,
// in the wait for the next retrace, the host asks whether to present.
LoopRun Simulate(double display_hz, double reported_hz, Swap swap, int64_t phase_ns) {
  SimulatedDisplay display(display_hz, phase_ns, swap);
  host::sdl::PresentPacing pacing;
  pacing.SetRefreshRate(reported_hz);
  LoopRun run;
  std::vector<int64_t> ready_ns;  // when each frame reached its wait: the earliest it could show
  int64_t now = 0;
  for (int64_t n = 0;; ++n) {
    const int64_t retrace = emu::RetraceStartNs(n);
    if (retrace >= kSeconds * 1'000 * kMs) break;
    if (now >= emu::RetraceStartNs(n + 1)) {
      ++run.missed_retraces;
      continue;
    }
    const int64_t seen = std::max(retrace, now);
    if (retrace >= kWarmUpNs) run.max_late_ns = std::max(run.max_late_ns, seen - retrace);
    const int frame = static_cast<int>(ready_ns.size());
    pacing.FrameFinished(seen);
    now = seen + kWorkNs;
    // Within its allowance for the drawing before the swap, the pacing lets a refresh go.
    ready_ns.push_back(now + host::sdl::PresentPacing::kDrawNs);
    const int64_t next_retrace = emu::RetraceStartNs(n + 1);
    if (pacing.ShouldPresent(now, next_retrace)) {
      const int64_t returned = display.Present(now, frame);
      pacing.Presented(now, returned);
      now = returned;
    }
  }
  run.frames = static_cast<int64_t>(ready_ns.size());
  display.RunUntil(now);

  std::set<int> shown;
  for (const SimulatedDisplay::Refresh& r : display.Refreshes()) {
    shown.insert(r.frame);
    if (r.at_ns < kWarmUpNs) continue;
    ++run.refreshes_checked;
    // The newest frame that was ready for this refresh.
    const auto ready = std::upper_bound(ready_ns.begin(), ready_ns.end(), r.at_ns);
    const int newest = static_cast<int>(ready - ready_ns.begin()) - 1;
    if (r.frame < newest) ++run.not_newest;
    if (r.newer_waiting) ++run.newer_waiting;
  }
  shown.erase(-1);
  run.dropped = 1.0 - static_cast<double>(shown.size()) / static_cast<double>(run.frames);
  return run;
}

TEST(PresentPacing, TheMachineKeepsItsPaceAndEachRefreshShowsTheNewestFrame) {
  struct Case {
    double display_hz;
    double reported_hz;  // what the system says: rounded, or 0 when it does not know
    Swap swap;
  };
  const Case cases[] = {
      {60, 60, Swap::WaitsForRefresh},    {75, 75, Swap::WaitsForRefresh},
      {120, 120, Swap::WaitsForRefresh},  {144, 144, Swap::WaitsForRefresh},
      {60, 60, Swap::QueuesOne},          {75, 75, Swap::QueuesOne},
      {120, 120, Swap::QueuesOne},        {144, 144, Swap::QueuesOne},
      {59.94, 60, Swap::WaitsForRefresh},  // the system rounds the rate
      {60, 0, Swap::WaitsForRefresh},      // the system does not know it (a virtual display)
      {144, 144, Swap::VariableRate},
  };
  std::cout << "display Hz  swap        dropped  1 in   latest retrace\n";
  for (const Case& c : cases) {
    for (int64_t phase : {int64_t{0}, 5 * kMs + 300'000, 11 * kMs}) {
      SCOPED_TRACE(std::to_string(c.display_hz) + " Hz (reported " + std::to_string(c.reported_hz) +
                   "), swap " + SwapName(c.swap) + ", phase " + std::to_string(phase));
      const LoopRun run = Simulate(c.display_hz, c.reported_hz, c.swap, phase);
      // The pace: every retrace is seen, late by no more than the program's own work.
      EXPECT_EQ(run.missed_retraces, 0);
      EXPECT_LE(run.max_late_ns, kWorkNs + host::sdl::PresentPacing::kDrawNs + kRateErrorNs);
      EXPECT_NEAR(static_cast<double>(run.frames), kMachineHz * kSeconds, 1.0);
      // No refresh shows a frame while a newer one was ready for it or waits behind it.
      EXPECT_EQ(run.newer_waiting, 0);
      EXPECT_EQ(run.not_newest, 0) << "of " << run.refreshes_checked;
      // What the refresh rate leaves no room for, and nothing more.
      const double physics = std::max(0.0, 1.0 - c.display_hz / kMachineHz);
      EXPECT_NEAR(run.dropped, physics, 0.005);
      if (phase == 0) {
        std::printf("%10.2f  %-10s  %6.2f%%  %5.1f  %5.2f ms\n", c.display_hz, SwapName(c.swap),
                    100 * run.dropped, run.dropped > 0 ? 1 / run.dropped : 0.0,
                    static_cast<double>(run.max_late_ns) / kMs);
      }
    }
  }
}

// Presents on every retrace, as without the pacing, fall behind a 60 Hz display: the proof that
// the model above can see a fault.
TEST(PresentPacing, PresentingEveryFrameOnA60HzDisplayWouldHoldUpTheMachine) {
  SimulatedDisplay display(60, 0, Swap::WaitsForRefresh);
  int64_t now = 0;
  int64_t missed = 0;
  for (int64_t n = 0; emu::RetraceStartNs(n) < kSeconds * 1'000 * kMs; ++n) {
    if (now >= emu::RetraceStartNs(n + 1)) {
      ++missed;
      continue;
    }
    now = std::max(emu::RetraceStartNs(n), now) + kWorkNs;
    now = display.Present(now, static_cast<int>(n));
  }
  EXPECT_GT(missed, kSeconds * 9);  // about 10 of the 70 retraces a second
}

TEST(PresentPacing, ANewFrameReplacesOneNotYetPresented) {
  host::sdl::PresentPacing pacing;
  EXPECT_FALSE(pacing.ShouldPresent(0, 14 * kMs));
  pacing.FrameFinished(0);
  pacing.FrameFinished(14 * kMs);
  EXPECT_EQ(pacing.DroppedCount(), 1);
  EXPECT_TRUE(pacing.ShouldPresent(15 * kMs, 28 * kMs));  // no refresh seen yet: present
  pacing.Presented(15 * kMs, 16 * kMs);
  EXPECT_FALSE(pacing.Pending());
  EXPECT_EQ(pacing.PresentedCount(), 1);
}

}  // namespace
