// SPDX-License-Identifier: GPL-2.0-or-later
// The whole-picture primitives against memcpy and memset of 64,000 bytes, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "gfx/primitives.h"
#include "pc/machine.h"

namespace {

constexpr size_t kBytes = pc::kPictureBytes;

struct Pictures {
  std::vector<uint8_t> source = std::vector<uint8_t>(kBytes);
  std::vector<uint8_t> destination = std::vector<uint8_t>(kBytes);
  Pictures() {
    for (size_t i = 0; i < kBytes; ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
};

Pictures& Shared() {
  static Pictures pictures;
  return pictures;
}

void Finish(benchmark::State& state, uint8_t* picture) {
  benchmark::DoNotOptimize(picture);
  benchmark::ClobberMemory();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{kBytes});
}

void BM_memcpy(benchmark::State& state) {
  Pictures& p = Shared();
  for (auto _ : state) {
    std::memcpy(p.destination.data(), p.source.data(), kBytes);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

void BM_memset(benchmark::State& state) {
  Pictures& p = Shared();
  int colour = 0;
  for (auto _ : state) {
    std::memset(p.destination.data(), colour++ & 0xFF, kBytes);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

void BM_CopyPicture(benchmark::State& state) {
  Pictures& p = Shared();
  for (auto _ : state) {
    gfx::CopyPicture(p.destination.data(), p.source.data());
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

void BM_ClearPicture(benchmark::State& state) {
  Pictures& p = Shared();
  int16_t colour = 0;
  for (auto _ : state) {
    gfx::ClearPicture(p.destination.data(), colour++);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

void BM_FillBoxFullScreen(benchmark::State& state) {
  Pictures& p = Shared();
  int16_t colour = 0;
  for (auto _ : state) {
    gfx::FillBox(p.destination.data(), 0, 0, 319, 199, colour++);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

void BM_TranslucentBoxFullScreen(benchmark::State& state) {
  Pictures& p = Shared();
  std::memcpy(p.destination.data(), p.source.data(), kBytes);
  for (auto _ : state) {
    gfx::TranslucentBox(p.destination.data(), 0, 0, 319, 199, 0x19);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
  Finish(state, p.destination.data());
}

// The menu's boxes: 200 x 120, not full rows.
void BM_TranslucentBoxMenuFrame(benchmark::State& state) {
  Pictures& p = Shared();
  std::memcpy(p.destination.data(), p.source.data(), kBytes);
  for (auto _ : state) {
    gfx::TranslucentBox(p.destination.data(), 60, 40, 259, 159, 0x19);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
}

void BM_DrawSprite110x30(benchmark::State& state) {
  Pictures& p = Shared();
  constexpr int kW = 110, kH = 30;
  std::vector<uint8_t> record(4 + kW * kH);
  record[0] = static_cast<uint8_t>(kW * 8);
  record[1] = static_cast<uint8_t>((kW * 8) >> 8);
  record[2] = kH;
  for (size_t i = 4; i < record.size(); ++i) {
    record[i] = (i % 5 == 0) ? 0 : static_cast<uint8_t>(i);  // a logo has holes
  }
  for (auto _ : state) {
    gfx::DrawSprite(p.destination.data(), 105, 20, record);
    benchmark::DoNotOptimize(p.destination.data());
    benchmark::ClobberMemory();
  }
}

// Repeated and interleaved, so that a burst of load on the machine does not land on one side of
// a ratio only; the fastest repetition is the one the ratios use.
double Fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

#define RUNVQ_BENCH(f) BENCHMARK(f)->Repetitions(9)->ComputeStatistics("min", Fastest)

RUNVQ_BENCH(BM_memcpy);
RUNVQ_BENCH(BM_memset);
RUNVQ_BENCH(BM_CopyPicture);
RUNVQ_BENCH(BM_ClearPicture);
RUNVQ_BENCH(BM_FillBoxFullScreen);
RUNVQ_BENCH(BM_TranslucentBoxFullScreen);
RUNVQ_BENCH(BM_TranslucentBoxMenuFrame);
RUNVQ_BENCH(BM_DrawSprite110x30);

// Keeps the fastest time per call of each benchmark, so the ratios can be printed after.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") continue;
      if (run.run_type == Run::RT_Iteration && run.iterations == 0) continue;
      const double seconds = run.GetAdjustedRealTime();  // in the run's time unit
      auto [it, fresh] = best_.try_emplace(run.run_name.function_name, seconds);
      if (!fresh && seconds < it->second) it->second = seconds;
    }
  }

  void PrintRatios() const {
    struct Line {
      const char* name;
      const char* baseline;
      double goal;  // 0: no goal
    };
    const Line lines[] = {
        {"BM_CopyPicture", "BM_memcpy", 1.2},
        {"BM_ClearPicture", "BM_memset", 1.2},
        {"BM_FillBoxFullScreen", "BM_memset", 0},
        {"BM_TranslucentBoxFullScreen", "BM_memcpy", 3.0},
        {"BM_TranslucentBoxMenuFrame", "BM_memcpy", 0},
        {"BM_DrawSprite110x30", "BM_memcpy", 0},
    };
    std::printf("\nRatios (time per call / time of the 64,000-byte baseline):\n");
    for (const Line& line : lines) {
      auto measured = best_.find(line.name);
      auto baseline = best_.find(line.baseline);
      if (measured == best_.end() || baseline == best_.end()) continue;
      const double ratio = measured->second / baseline->second;
      std::printf("  %-30s / %-10s %6.2fx", line.name + 3, line.baseline + 3, ratio);
      if (line.goal > 0) {
        std::printf("  goal <= %.1fx: %s", line.goal, ratio <= line.goal ? "met" : "MISSED");
      }
      std::printf("\n");
    }
  }

 private:
  std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
  // Defaults that the command line may override.
  std::vector<char*> args{argv[0]};
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string min_time = "--benchmark_min_time=0.05";
  args.insert(args.end(), {interleave.data(), aggregates.data(), min_time.data()});
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  argv = args.data();
  argc = count;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
