// SPDX-License-Identifier: GPL-2.0-or-later
// The sharp scaler's time per frame beside memset of the same output frame, in the same run, at
// the window's usual sizes: 960 x 720 (whole multiple across, blended rows), 1440 x 1080 (both
// axes blend: a 1080p full screen's letterbox), 1920 x 1440 and 2880 x 2160.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "scale/sharp_scaler.h"

namespace {

struct Picture {
  std::vector<uint8_t> screen = std::vector<uint8_t>(320 * 200);
  std::vector<uint8_t> dac = std::vector<uint8_t>(768);
  Picture() {
    for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint8_t>(i + i / 320);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>((i * 5) % 64);
  }
};

void Finish(benchmark::State& state, std::vector<uint32_t>& frame) {
  benchmark::DoNotOptimize(frame.data());
  benchmark::ClobberMemory();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(frame.size() * 4));
}

void BM_memset_frame(benchmark::State& state) {
  const auto w = static_cast<size_t>(state.range(0));
  const auto h = static_cast<size_t>(state.range(1));
  std::vector<uint32_t> frame(w * h);
  for (auto _ : state) {
    std::memset(frame.data(), 0x5A, frame.size() * 4);
    benchmark::ClobberMemory();
  }
  Finish(state, frame);
}

void BM_sharp_scale(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  static const Picture picture;
  std::vector<uint32_t> frame(static_cast<size_t>(w) * static_cast<size_t>(h));
  scale::SharpScaler scaler;
  scaler.SetOutputSize(w, h);
  for (auto _ : state) {
    scaler.Scale(picture.screen.data(), picture.dac.data(), scale::ChannelOrder::kXrgb,
                 frame.data(), w * 4);
    benchmark::ClobberMemory();
  }
  Finish(state, frame);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({960, 720})->Args({1440, 1080})->Args({1920, 1440})->Args({2880, 2160});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_memset_frame)->Apply(Sizes);
BENCHMARK(BM_sharp_scale)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
