// SPDX-License-Identifier: GPL-2.0-or-later
// The four fades: values per step, rounding, one retrace before each step's write, ranges.
#include <functional>
#include <string>
#include <vector>

#include "tests/palette/palette_fixture.h"

using runtime::Module;
using runtime::RunError;

namespace {

struct FadeStep {
  std::vector<uint8_t> status;  // the values of the status reads before the writes
  std::vector<emu::PortAccess> writes;
};

class FadeTest : public PaletteTest {
 protected:
  // Checks that the fade began by reading the whole palette, then splits the rest into steps.
  std::vector<FadeStep> Steps() {
    const auto& log = Log();
    EXPECT_GE(log.size(), 769u);
    if (log.size() < 769) return {};
    EXPECT_EQ(log[0], Out(pc::kDacReadIndexPort, 0));
    for (size_t n = 1; n <= 768; ++n) {
      EXPECT_EQ(log[n].direction, emu::PortAccess::Direction::In);
      EXPECT_EQ(log[n].port, pc::kDacDataPort);
    }
    std::vector<FadeStep> steps;
    for (size_t n = 769; n < log.size(); ++n) {
      const emu::PortAccess& a = log[n];
      if (a.port == pc::kInputStatusPort && a.direction == emu::PortAccess::Direction::In) {
        if (steps.empty() || !steps.back().writes.empty()) steps.emplace_back();
        steps.back().status.push_back(a.value);
      } else {
        EXPECT_FALSE(steps.empty()) << "a write before the first retrace wait";
        if (steps.empty()) steps.emplace_back();
        steps.back().writes.push_back(a);
      }
    }
    return steps;
  }

  // Each step waited for the start of a retrace (0 then 8) and only then wrote.
  static void ExpectRetraceBeforeWrite(const std::vector<FadeStep>& steps) {
    for (size_t s = 0; s < steps.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "step " << s + 1);
      const auto& status = steps[s].status;
      ASSERT_GE(status.size(), 2u);
      EXPECT_EQ(status.back() & pc::kRetraceBit, pc::kRetraceBit);
      EXPECT_EQ(status[status.size() - 2] & pc::kRetraceBit, 0);
      EXPECT_FALSE(steps[s].writes.empty());
    }
  }

  // The values of one component of one entry in each step of a whole-palette fade.
  static std::vector<int> WholeFadeValues(const std::vector<FadeStep>& steps, size_t component) {
    std::vector<int> values;
    for (const FadeStep& s : steps) {
      if (s.writes.size() == 769) values.push_back(s.writes[1 + component].value);
    }
    return values;
  }
};

using FadeCall = std::function<void(int16_t& steps)>;

}  // namespace

TEST_F(FadeTest, FadeToBlackIn25StepsFrom63) {
  SetDac(Pattern(0, 63));
  const int64_t retraces = Machine().RetraceCount();
  int16_t steps = 25;
  palette::FadeToColour(0, 0, 0, steps);

  auto fade = Steps();
  ASSERT_EQ(fade.size(), 25u);
  ExpectRetraceBeforeWrite(fade);
  const std::vector<int> expected{60, 58, 55, 53, 50, 48, 45, 43, 40, 38, 35, 33, 30,
                                  28, 25, 23, 20, 18, 15, 13, 10, 8,  5,  3,  0};
  for (size_t s = 0; s < fade.size(); ++s) {
    SCOPED_TRACE(testing::Message() << "step " << s + 1);
    std::vector<emu::PortAccess> writes{Out(pc::kDacWriteIndexPort, 0)};
    for (int n = 0; n < 768; ++n) {
      writes.push_back(Out(pc::kDacDataPort, static_cast<uint8_t>(expected[s])));
    }
    EXPECT_EQ(fade[s].writes, writes);
  }
  EXPECT_EQ(Machine().RetraceCount() - retraces, 25);
  EXPECT_EQ(Dac(), Components{});
  EXPECT_EQ(steps, 25);
}

TEST_F(FadeTest, ValuesAreRoundedHalfToEvenFromSinglePrecision) {
  struct Case {
    uint8_t start;
    int16_t goal;
    std::vector<int> written;
    int16_t steps = 2;
  };
  const Case cases[] = {
      {63, 0, {32, 0}},
      {61, 0, {30, 0}},
      {0, 63, {32, 63}},
      {1, 0, {0, 0}},
      {3, 0, {2, 0}},
      {5, 0, {2, 0}},
      {7, 0, {4, 0}},
      {0, 5, {2, 5}},
      // Single precision decides the near-halves: step 3 holds 0.49999994 and 6.50000048,
      // where double precision would hold just over 0.5 and just under 6.5.
      {1, 0, {1, 1, 0, 0, 0, 0}, 6},
      {1, 12, {3, 5, 7, 8, 10, 12}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.start} << " to " << c.goal);
    SetDac(Pattern(0, c.start));
    int16_t steps = c.steps;
    palette::FadeToColour(c.goal, c.goal, c.goal, steps);
    EXPECT_EQ(WholeFadeValues(Steps(), 0), c.written);
  }
}

TEST_F(FadeTest, EveryStartAndGoalFrom0To63EndsOnTheGoal) {
  for (int16_t n : std::initializer_list<int16_t>{2, 3, 7, 25, 40, 63}) {
    for (int batch = 0; batch * 768 < 4096; ++batch) {
      Components start{}, goal{};
      for (int i = 0; i < 768; ++i) {
        int pair = (batch * 768 + i) % 4096;
        start[static_cast<size_t>(i)] = static_cast<uint8_t>(pair / 64);
        goal[static_cast<size_t>(i)] = static_cast<uint8_t>(pair % 64);
      }
      SetDac(start);
      int16_t steps = n;
      palette::FadeToPalette(AsString(goal), steps);
      ASSERT_EQ(Dac(), goal) << n << " steps, batch " << batch;
    }
  }
}

TEST_F(FadeTest, RangeFadesSetTheIndexBeforeEachEntryOfEachStep) {
  const Components start = Pattern(5, 9);
  const Components target = Pattern(3, 40);
  struct Case {
    const char* name;
    FadeCall fade;
  };
  const Case cases[] = {
      {"FadeRangeToColour",
       [](int16_t& steps) {
         int16_t first = 10, last = 12;
         palette::FadeRangeToColour(first, last, 63, 0, 31, steps);
       }},
      {"FadeRangeToPalette",
       [&](int16_t& steps) {
         int16_t first = 10, last = 12;
         palette::FadeRangeToPalette(first, last, AsString(target), steps);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDac(start);
    int16_t steps = 3;
    c.fade(steps);
    auto fade = Steps();
    ASSERT_EQ(fade.size(), 3u);
    ExpectRetraceBeforeWrite(fade);
    for (const FadeStep& s : fade) {
      ASSERT_EQ(s.writes.size(), 12u);
      for (size_t e = 0; e < 3; ++e) {
        EXPECT_EQ(s.writes[4 * e], Out(pc::kDacWriteIndexPort, static_cast<uint8_t>(10 + e)));
        for (size_t c2 = 1; c2 < 4; ++c2) EXPECT_EQ(s.writes[4 * e + c2].port, pc::kDacDataPort);
      }
    }
  }
}

TEST_F(FadeTest, StepCountsBelow1BecomeOneStepWrittenBack) {
  const Components target = Pattern(7, 1);
  const palette::PaletteString target_string = AsString(target);
  struct Case {
    const char* name;
    FadeCall fade;
    Components goal;
  };
  Components white;
  white.fill(63);
  const Case cases[] = {
      {"FadeToColour", [](int16_t& s) { palette::FadeToColour(63, 63, 63, s); }, white},
      {"FadeToPalette", [&](int16_t& s) { palette::FadeToPalette(target_string, s); }, target},
      {"FadeRangeToColour",
       [](int16_t& s) {
         int16_t first = 0, last = 255;
         palette::FadeRangeToColour(first, last, 63, 63, 63, s);
       },
       white},
      {"FadeRangeToPalette",
       [&](int16_t& s) {
         int16_t first = 0, last = 255;
         palette::FadeRangeToPalette(first, last, target_string, s);
       },
       target},
  };
  for (const Case& c : cases) {
    for (int16_t given : std::initializer_list<int16_t>{0, -1, -32768}) {
      SCOPED_TRACE(testing::Message() << c.name << " with " << given);
      SetDac(Components{});
      const int64_t retraces = Machine().RetraceCount();
      int16_t steps = given;
      c.fade(steps);
      EXPECT_EQ(steps, 1);
      EXPECT_EQ(Machine().RetraceCount() - retraces, 1);
      EXPECT_EQ(Dac(), c.goal);
    }
  }
}

TEST_F(FadeTest, UpsideDownRangeIsExchangedAndOnlyItsEntriesAreWritten) {
  const Components start = Pattern(1, 0);
  for (bool to_palette : {false, true}) {
    SCOPED_TRACE(to_palette ? "FadeRangeToPalette" : "FadeRangeToColour");
    SetDac(start);
    int16_t first = 10, last = 5, steps = 4;
    Components target;
    target.fill(63);
    if (to_palette) {
      palette::FadeRangeToPalette(first, last, AsString(target), steps);
    } else {
      palette::FadeRangeToColour(first, last, 63, 63, 63, steps);
    }
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 10);
    for (const auto& a : Log()) {
      if (a.port == pc::kDacWriteIndexPort) {
        EXPECT_TRUE(a.value >= 5 && a.value <= 10) << int{a.value};
      }
    }
    for (int k = 0; k < 256; ++k) {
      auto base = static_cast<size_t>(k) * 3;
      std::array<uint8_t, 3> expected{start[base], start[base + 1], start[base + 2]};
      if (k >= 5 && k <= 10) expected = {63, 63, 63};
      EXPECT_EQ(Entry(k), expected) << "entry " << k;
    }
  }
}

TEST_F(FadeTest, BadArgumentsStopBeforeAnyWriteOrWait) {
  const Components start = Pattern(3, 3);
  const palette::PaletteString full(768, '\x10');
  const palette::PaletteString short_target(767, '\x10');
  struct Case {
    const char* name;
    std::function<void()> fade;
    RunError error;
  };
  const Case cases[] = {
      {"range colour to 256",
       [] {
         int16_t first = 250, last = 256, steps = 5;
         palette::FadeRangeToColour(first, last, 0, 0, 0, steps);
       },
       RunError::SubscriptOutOfRange},
      {"range palette from -1",
       [&] {
         int16_t first = -1, last = 3, steps = 5;
         palette::FadeRangeToPalette(first, last, full, steps);
       },
       RunError::SubscriptOutOfRange},
      {"short target, whole",
       [&] {
         int16_t steps = 5;
         palette::FadeToPalette(short_target, steps);
       },
       RunError::IllegalFunctionCall},
      {"short target, range",
       [&] {
         int16_t first = 0, last = 3, steps = 5;
         palette::FadeRangeToPalette(first, last, short_target, steps);
       },
       RunError::IllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDac(start);
    const int64_t retraces = Machine().RetraceCount();
    EXPECT_ERROR_STOP(c.fade(), c.error, Module::ZUBPAL);
    EXPECT_EQ(DacWrites(), 0);
    EXPECT_EQ(Machine().RetraceCount(), retraces);
    EXPECT_EQ(Dac(), start);
  }
}

// Goals outside 0 to 63 reach the port as the low 8 bits of the rounded value.
TEST_F(FadeTest, GoalsOutside6BitsWriteTheirLow8Bits) {
  struct Case {
    int16_t goal;
    uint8_t written;
  };
  const Case cases[] = {{300, 0x2C}, {-1, 0xFF}, {-32768, 0x00}, {32767, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    SetDac(Components{});
    int16_t steps = 1;
    palette::FadeToColour(c.goal, c.goal, c.goal, steps);
    EXPECT_EQ(WholeFadeValues(Steps(), 0), std::vector<int>{c.written});
  }
}

// The largest step count runs to completion, one retrace per step, and lands on the goal.
TEST_F(FadeTest, StepCount32767RunsEveryStep) {
  SetEntry(0, 0, 63, 17);
  Machine().LogPorts(false);
  const int64_t retraces = Machine().RetraceCount();
  int16_t first = 0, last = 0, steps = 32767;
  palette::FadeRangeToColour(first, last, 63, 0, 17, steps);
  EXPECT_EQ(Machine().RetraceCount() - retraces, 32767);
  EXPECT_EQ(Entry(0), (std::array<uint8_t, 3>{63, 0, 17}));
}
