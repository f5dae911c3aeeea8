// SPDX-License-Identifier: GPL-2.0-or-later
// The retrace wait and the mode switches on the emulated machine.
#include <chrono>
#include <cstdint>
#include <vector>

#include "emu/emulated_machine.h"
#include "gfx/primitives.h"
#include "platform/clock.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

using emu::PortAccess;

std::vector<uint8_t> StatusReads(const emu::EmulatedMachine& machine) {
  std::vector<uint8_t> reads;
  for (const PortAccess& a : machine.PortLog()) {
    EXPECT_EQ(a.direction, PortAccess::Direction::In);
    EXPECT_EQ(a.port, pc::kInputStatusPort);
    reads.push_back(a.value & pc::kRetraceBit);
  }
  return reads;
}

TEST(WaitRetrace, EachWaitOnTheVirtualClockTakesExactlyOnePeriod) {
  testing_support::TestMachine test;
  for (int64_t n = 1; n <= 2'000; ++n) {
    gfx::WaitRetrace();
    ASSERT_EQ(test.time.NowNs(), emu::RetraceStartNs(n));
    ASSERT_EQ(test.machine.RetraceCount(), n);
  }
}

TEST(WaitRetrace, ReturnsAtTheStartOfTheNextRetraceWhereverItIsCalled) {
  const int64_t period = emu::RetraceStartNs(1);
  // Offsets into period 5 at which the wait is called: in the retrace and after it.
  const int64_t offsets[] = {0, 1, 10'000, 63'999, 64'000, 7'000'000, period - 1};
  for (int64_t offset : offsets) {
    SCOPED_TRACE(offset);
    testing_support::TestMachine test;
    for (int i = 0; i < 5; ++i) gfx::WaitRetrace();
    test.time.WaitUntilNs(emu::RetraceStartNs(5) + offset);
    test.machine.LogPorts(true);
    gfx::WaitRetrace();
    EXPECT_EQ(test.time.NowNs(), emu::RetraceStartNs(6));
    EXPECT_EQ(test.machine.RetraceCount(), 6);
    // The two loops: the bit read 0 (leaving any retrace in progress), then 1.
    EXPECT_EQ(StatusReads(test.machine), (std::vector<uint8_t>{0, pc::kRetraceBit}));
  }
}

TEST(WaitRetrace, WorkLongerThanAPeriodMissesRetracesButWaitsForAFreshOne) {
  testing_support::TestMachine test;
  gfx::WaitRetrace();
  // Two and a half periods of drawing; retraces 2 and 3 pass unseen.
  test.time.WaitUntilNs(emu::RetraceStartNs(3) + emu::RetraceStartNs(1) / 2);
  gfx::WaitRetrace();
  EXPECT_EQ(test.time.NowNs(), emu::RetraceStartNs(4));
  EXPECT_EQ(test.machine.RetraceCount(), 2);  // waits that returned
}

// A clock whose waits overshoot, as a sleep on a loaded machine does: the wait must still
// return once per period, never twice in one retrace.
class LateClock final : public emu::TimeSource {
 public:
  int64_t NowNs() override { return now_ns_; }
  void WaitUntilNs(int64_t t_ns) override { now_ns_ = t_ns + 200'000; }

 private:
  int64_t now_ns_ = 0;
};

TEST(WaitRetrace, ASleepThatOvershootsTheRetraceStillCountsItOnce) {
  LateClock clock;
  emu::EmulatedMachine machine(clock);
  machine.EchoConsoleToStdout(false);
  pc::InstallMachine(&machine);
  for (int64_t n = 1; n <= 100; ++n) {
    gfx::WaitRetrace();
    ASSERT_EQ(machine.RetraceCount(), n);
    ASSERT_EQ(emu::PeriodAt(clock.NowNs()), n);
  }
  pc::InstallMachine(nullptr);
}

TEST(WaitRetrace, OnTheRealClockSleepsAPeriodPerWaitWithoutSpinning) {
  emu::RealTime clock;
  emu::EmulatedMachine machine(clock);
  machine.EchoConsoleToStdout(false);
  pc::InstallMachine(&machine);
  const auto wall_start = std::chrono::steady_clock::now();
  const double cpu_start = platform::ProcessCpuSeconds();
  gfx::WaitRetrace();
  const int64_t first = clock.NowNs();
  for (int i = 0; i < 10; ++i) gfx::WaitRetrace();
  const int64_t elapsed_ns = clock.NowNs() - first;
  const double cpu = platform::ProcessCpuSeconds() - cpu_start;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  pc::InstallMachine(nullptr);
  // Ten waits span ten periods, give or take the lateness of the sleeps.
  EXPECT_GE(elapsed_ns, emu::RetraceStartNs(9));
  EXPECT_LT(elapsed_ns, 2'000'000'000);
  EXPECT_LT(cpu, 0.5 * wall);
}

struct ModeLog final : emu::MachineEvents {
  std::vector<uint8_t> modes;
  void OnVideoMode(uint8_t mode) override { modes.push_back(mode); }
};

TEST(ModeSwitches, AreOneBiosModeSetEach) {
  testing_support::TestMachine test;
  ModeLog log;
  test.machine.SetEvents(&log);
  gfx::SetGraphicsMode();
  EXPECT_EQ(log.modes, std::vector<uint8_t>{0x13});
  EXPECT_EQ(test.machine.VideoMode(), 0x13);
  gfx::SetTextMode();
  EXPECT_EQ(log.modes, (std::vector<uint8_t>{0x13, 0x03}));
  EXPECT_EQ(test.machine.VideoMode(), 0x03);
  test.machine.SetEvents(nullptr);
}

}  // namespace
