// SPDX-License-Identifier: GPL-2.0-or-later
// One-step fades with their counters, the negative and the rotations.
#include <algorithm>
#include <vector>

#include "tests/palette/palette_fixture.h"

using runtime::Module;
using runtime::RunError;

namespace {

using Colour = std::array<uint8_t, 3>;

void CallStepToColour(int calls, int16_t first, int16_t last, int16_t red, int16_t green,
                      int16_t blue) {
  for (int i = 0; i < calls; ++i) palette::StepRangeToColour(first, last, red, green, blue);
}

void CallStepToPalette(int calls, int16_t first, int16_t last,
                       const palette::PaletteString& target) {
  for (int i = 0; i < calls; ++i) palette::StepRangeToPalette(first, last, target);
}

}  // namespace

TEST_F(PaletteTest, StepRangeToColourMovesOneUnitAndIdlesOnEvery64thCall) {
  for (int k = 0; k < 256; ++k) SetEntry(k, 63, 63, 63);
  SetEntry(2, 0, 40, 63);
  int16_t first = 1, last = 3;
  for (int call = 1; call <= 63; ++call) {
    palette::StepRangeToColour(first, last, 0, 40, 0);
    auto down = static_cast<uint8_t>(63 - call);
    ASSERT_EQ(Entry(1), (Colour{down, static_cast<uint8_t>(std::max(40, 63 - call)), down}));
    ASSERT_EQ(Entry(2), (Colour{0, 40, down}));
  }
  EXPECT_EQ(Entry(3), (Colour{0, 40, 0}));
  EXPECT_EQ(Entry(0), (Colour{63, 63, 63}));
  EXPECT_EQ(Entry(4), (Colour{63, 63, 63}));

  Machine().ClearPortLog();
  palette::StepRangeToColour(first, last, 63, 63, 63);  // call 64
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Entry(1), (Colour{0, 40, 0}));

  palette::StepRangeToColour(first, last, 63, 63, 63);  // call 65 works again
  EXPECT_EQ(Entry(1), (Colour{1, 41, 1}));
  // Per entry: read it, then write it back.
  EXPECT_EQ(Log()[0], Out(pc::kDacReadIndexPort, 1));
  EXPECT_EQ(Log()[4], Out(pc::kDacWriteIndexPort, 1));
  EXPECT_EQ(Log().size(), 3u * 8u);
}

TEST_F(PaletteTest, TheTwoStepCountersRunIndependently) {
  const palette::PaletteString white(768, '\x3F');
  CallStepToColour(63, 0, 0, 63, 63, 63);
  EXPECT_EQ(Entry(0), (Colour{63, 63, 63}));

  // The palette routine's first call works although the colour routine is at 63.
  CallStepToPalette(1, 1, 1, white);
  EXPECT_EQ(Entry(1), (Colour{1, 1, 1}));

  Machine().ClearPortLog();
  CallStepToColour(1, 5, 5, 63, 63, 63);  // its call 64
  EXPECT_TRUE(Log().empty());

  CallStepToPalette(62, 1, 1, white);  // calls 2 to 63
  EXPECT_EQ(Entry(1), (Colour{63, 63, 63}));
  Machine().ClearPortLog();
  CallStepToPalette(1, 2, 2, white);  // call 64
  EXPECT_TRUE(Log().empty());
  CallStepToPalette(1, 2, 2, white);
  EXPECT_EQ(Entry(2), (Colour{1, 1, 1}));

  palette::ResetPaletteStepCounters();
  CallStepToColour(63, 3, 3, 63, 0, 0);
  EXPECT_EQ(Entry(3), (Colour{63, 0, 0}));
}

TEST_F(PaletteTest, IdleCallsDifferInWhetherTheyExchangeTheRange) {
  const palette::PaletteString target(768, '\x10');
  CallStepToColour(63, 0, 0, 0, 0, 0);
  CallStepToPalette(63, 0, 0, target);

  int16_t first = 9, last = 3;
  palette::StepRangeToPalette(first, last, target);  // idle: the range stays as given
  EXPECT_EQ(first, 9);
  EXPECT_EQ(last, 3);
  palette::StepRangeToColour(first, last, 0, 0, 0);  // idle, but exchanged all the same
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 9);

  first = 9;
  last = 3;
  palette::StepRangeToPalette(first, last, target);  // working call
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 9);
  EXPECT_EQ(Entry(3), (Colour{1, 1, 1}));
  EXPECT_EQ(Entry(9), (Colour{1, 1, 1}));
  EXPECT_EQ(Entry(10), (Colour{0, 0, 0}));
}

TEST_F(PaletteTest, StepRangeToPaletteMovesEachEntryTowardItsOwnTarget) {
  Components start{}, target{};
  for (size_t k = 0; k < 256; ++k) {
    start[3 * k] = 30;
    start[3 * k + 1] = 30;
    start[3 * k + 2] = 30;
    target[3 * k] = static_cast<uint8_t>(k % 64);  // below, equal to and above 30
    target[3 * k + 1] = 30;
    target[3 * k + 2] = static_cast<uint8_t>(63 - k % 64);
  }
  SetDac(start);
  int16_t first = 0, last = 255;
  palette::StepRangeToPalette(first, last, AsString(target));
  for (int k = 0; k < 256; ++k) {
    auto step = [](int from, int to) {
      return static_cast<uint8_t>(to > from ? from + 1 : to < from ? from - 1 : from);
    };
    EXPECT_EQ(Entry(k), (Colour{step(30, k % 64), 30, step(30, 63 - k % 64)})) << k;
  }
}

TEST_F(PaletteTest, StepRangeToPaletteErrors) {
  // A short target stops before any write, but an idle call never loads it.
  const palette::PaletteString short_target(767, '\x3F');
  int16_t first = 0, last = 3;
  EXPECT_ERROR_STOP(palette::StepRangeToPalette(first, last, short_target),
                    RunError::IllegalFunctionCall, Module::ZUBPAL);
  EXPECT_EQ(DacWrites(), 0);
  CallStepToPalette(62, 0, 0, palette::PaletteString(768, '\0'));
  palette::StepRangeToPalette(first, last, short_target);  // call 64

  // Past the table: the entries before are stepped, entry 256 is read and then it stops.
  palette::ResetPaletteStepCounters();
  Machine().ClearPortLog();
  const palette::PaletteString white(768, '\x3F');
  first = 254;
  last = 256;
  EXPECT_ERROR_STOP(palette::StepRangeToPalette(first, last, white), RunError::SubscriptOutOfRange,
                    Module::ZUBPAL);
  EXPECT_EQ(Entry(254), (Colour{1, 1, 1}));
  EXPECT_EQ(Entry(255), (Colour{1, 1, 1}));
  EXPECT_EQ(Entry(0), (Colour{0, 0, 0}));
  ASSERT_EQ(Log().size(), 2u * 8u + 4u);
  EXPECT_EQ(Log()[16], Out(pc::kDacReadIndexPort, 0));
  EXPECT_EQ(Log()[19], In(pc::kDacDataPort, 0));
}

TEST_F(PaletteTest, NegatePaletteTwiceRestoresIt) {
  const Components pattern = Pattern(5, 2);
  SetDac(pattern);
  palette::NegatePalette();
  for (size_t n = 0; n < 768; ++n) ASSERT_EQ(Dac()[n], 63 - pattern[n]) << n;
  EXPECT_EQ(DacWrites(), 256 * 4);
  palette::NegatePalette();
  EXPECT_EQ(Dac(), pattern);
}

TEST_F(PaletteTest, RotationsMoveColoursAroundTheRangeAsOneRing) {
  const Colour a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{10, 11, 12}, z{0, 0, 0};
  struct Case {
    const char* name;
    bool down;
    int16_t first, last;
    int base;  // the entries a, b, c, d start in: base, base + 1, base + 2, base + 3 (mod 256)
    std::vector<Colour> after;
  };
  const Case cases[] = {
      {"down 0..2", true, 0, 2, 0, {b, c, a, d}},
      {"up 0..2", false, 0, 2, 0, {c, a, b, d}},
      {"down 2..0", true, 2, 0, 0, {b, c, a, d}},
      {"down 1..1", true, 1, 1, 0, {a, b, c, d}},
      {"up 1..1", false, 1, 1, 0, {a, b, c, d}},
      {"down 254..257", true, 254, 257, 254, {b, c, d, a}},
      {"up 254..257", false, 254, 257, 254, {d, a, b, c}},
      {"down 32766..32767", true, 32766, 32767, 254, {b, a, c, d}},
      {"up -2..1", false, -2, 1, 254, {d, a, b, c}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    SetDac(Components{});
    const Colour start[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
      SetEntry((t.base + i) % 256, start[i][0], start[i][1], start[i][2]);
    }
    int16_t first = t.first, last = t.last;
    if (t.down) {
      palette::RotateRangeDown(first, last);
    } else {
      palette::RotateRangeUp(first, last);
    }
    EXPECT_EQ(first, std::min(t.first, t.last));
    EXPECT_EQ(last, std::max(t.first, t.last));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Entry((t.base + i) % 256), t.after[static_cast<size_t>(i)]);
    EXPECT_EQ(Entry((t.base + 4) % 256), z);
    EXPECT_EQ(Entry((t.base + 255) % 256), z);
  }
}

TEST_F(PaletteTest, StepRangeToColourWrapsEntriesModulo256) {
  struct Case {
    int16_t first, last;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {254, 257, {254, 255, 0, 1}}, {32766, 32767, {254, 255}}, {-1, 0, {255, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    SetDac(Components{});
    palette::ResetPaletteStepCounters();
    int16_t first = c.first, last = c.last;
    palette::StepRangeToColour(first, last, 9, 9, 9);
    for (int k = 0; k < 256; ++k) {
      bool stepped = std::find(c.entries.begin(), c.entries.end(), k) != c.entries.end();
      const Colour expected = stepped ? Colour{1, 1, 1} : Colour{0, 0, 0};
      EXPECT_EQ(Entry(k), expected) << k;
    }
  }
}
