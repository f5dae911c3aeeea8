// UpdateStarfield over the whole table: the per-frame cost of the starfield, per star.
#include <benchmark/benchmark.h>

#include "frontend/starfield.h"
#include "frontend/state.h"

namespace {

constexpr int kStars = 2401;

void BM_UpdateStarfield(benchmark::State& state) {
  ResetFrontEndState();
  ResetRandom();
  PlaceStars();
  Settings.menuStars = kStars - 1;
  for (auto _ : state) {
    UpdateStarfield();
    benchmark::DoNotOptimize(FrameBuffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_star"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kStars * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateStarfield);

}  // namespace

BENCHMARK_MAIN();
