// SPDX-License-Identifier: GPL-2.0-or-later
// UpdateStarfield over the whole table: the per-frame cost of the starfield, per star.
#include <benchmark/benchmark.h>

#include "frontend/program.h"
#include "frontend/starfield.h"
#include "frontend/state.h"

namespace {

constexpr int kStars = 2401;

void BM_UpdateStarfield(benchmark::State& bench) {
  frontend::ResetToProgramStart();
  frontend::PlaceStars();
  frontend::state.Settings.menuStars = kStars - 1;
  for (auto _ : bench) {
    frontend::UpdateStarfield();
    benchmark::DoNotOptimize(frontend::state.FrameBuffer.data());
    benchmark::ClobberMemory();
  }
  // Seconds per star; shown with its prefix (n for nanoseconds).
  bench.counters["per_star"] = benchmark::Counter(
      kStars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateStarfield);

}  // namespace

BENCHMARK_MAIN();
