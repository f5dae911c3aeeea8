// SPDX-License-Identifier: GPL-2.0-or-later
// The monotonic clock and its sleeps on Windows: the performance counter, and a high-resolution
// waitable timer (Windows 10 1803 and later), else an ordinary one at a 1 ms timer period.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include "platform/clock.h"

// Newer than the headers of Debian's mingw-w64: the value of the Windows 10 1803 SDK.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {
namespace {

int64_t CounterFrequency() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<int64_t>(f.QuadPart);
  }();
  return frequency;
}

// One timer per pacing thread, made by PrepareExactSleeps.
struct Timer {
  HANDLE handle = nullptr;
  bool raised_period = false;
  ~Timer() {
    if (handle != nullptr) CloseHandle(handle);
    if (raised_period) timeEndPeriod(1);
  }
};

thread_local Timer t_timer;

}  // namespace

int64_t MonotonicNs() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  const int64_t f = CounterFrequency();
  // Whole seconds and the rest apart, so that no product overflows 64 bits.
  return count.QuadPart / f * 1'000'000'000 + count.QuadPart % f * 1'000'000'000 / f;
}

void PrepareExactSleeps() {
  if (t_timer.handle != nullptr) return;
  t_timer.handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
  if (t_timer.handle == nullptr) {
    // Older systems: an ordinary timer wakes at the system's timer period, 1 ms once raised.
    t_timer.raised_period = timeBeginPeriod(1) == TIMERR_NOERROR;
    t_timer.handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  }
}

bool SleepUntilMonotonicNs(int64_t deadline_ns) {
  PrepareExactSleeps();
  const int64_t left_ns = deadline_ns - MonotonicNs();
  if (left_ns <= 0) return true;
  LARGE_INTEGER due{};
  due.QuadPart = -(left_ns / 100);  // relative, in 100 ns units
  if (t_timer.handle == nullptr || due.QuadPart == 0 ||
      !SetWaitableTimer(t_timer.handle, &due, 0, nullptr, nullptr, FALSE)) {
    Sleep(static_cast<DWORD>(left_ns / 1'000'000));
  } else {
    WaitForSingleObject(t_timer.handle, INFINITE);
  }
  // The timer can wake a little early: the rest is shorter than its resolution.
  while (MonotonicNs() < deadline_ns) YieldProcessor();
  return true;
}

double ProcessCpuSeconds() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) / 1e7;  // 100 ns units
}

}  // namespace platform
