// SPDX-License-Identifier: GPL-2.0-or-later
// The system's side of the real clock: exact sleeps to a moment of the monotonic clock, so that
// a retrace starts on time (a frame is 14.27 ms; a millisecond late shows as jitter).
#pragma once

#include <cstdint>

namespace platform {

// The system's monotonic clock, in nanoseconds from a moment of its own.
int64_t MonotonicNs();
// Once per thread that paces, before its first sleep: the finest timer the system has.
void PrepareExactSleeps();
// Until MonotonicNs() reaches deadline_ns; false when a stop signal cut the sleep short.
bool SleepUntilMonotonicNs(int64_t deadline_ns);
// The processor time this process has used so far, user and system, in seconds.
double ProcessCpuSeconds();

}  // namespace platform
