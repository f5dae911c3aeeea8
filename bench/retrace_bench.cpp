// SPDX-License-Identifier: GPL-2.0-or-later
// Empty frames on the virtual clock: what the frame loop costs when waiting costs no time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "emu/emulated_machine.h"
#include "gfx/primitives.h"
#include "pc/machine.h"

namespace {

constexpr int kFrames = 100'000;

struct VirtualMachine {
  emu::VirtualTime time;
  emu::EmulatedMachine machine{time};
  VirtualMachine() {
    machine.EchoConsoleToStdout(false);
    pc::InstallMachine(&machine);
    gfx::SetGraphicsMode();
  }
  ~VirtualMachine() { pc::InstallMachine(nullptr); }
};

// One pass of the frame loop with nothing drawn: copy, clear, wait.
void BM_EmptyFrames100k(benchmark::State& state) {
  VirtualMachine vm;
  std::vector<uint8_t> frame_buffer(pc::kPictureBytes);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      gfx::CopyPicture(pc::ScreenMemory(), frame_buffer.data());
      gfx::ClearPicture(frame_buffer.data(), 0);
      gfx::WaitRetrace();
    }
    benchmark::DoNotOptimize(pc::ScreenMemory());
  }
  state.counters["display_seconds"] =
      static_cast<double>(vm.time.NowNs()) / 1e9 / static_cast<double>(state.iterations());
}

// The waits alone.
void BM_WaitRetrace100k(benchmark::State& state) {
  VirtualMachine vm;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) gfx::WaitRetrace();
  }
  state.counters["retraces"] = static_cast<double>(vm.machine.RetraceCount());
}

BENCHMARK(BM_EmptyFrames100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WaitRetrace100k)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
