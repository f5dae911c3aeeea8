// SPDX-License-Identifier: GPL-2.0-or-later
// The seven picture operations and their clipping, against pictures guarded on both sides.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/primitives.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 200;
constexpr size_t kGuard = 4096;
constexpr uint8_t kGuardByte = 0xA5;

// A picture with guard bytes before and after it, filled with a pattern of every byte value.
class Canvas {
 public:
  Canvas() : bytes_(kGuard + kW * kH + kGuard, kGuardByte) { Pattern(); }
  uint8_t* Pic() { return bytes_.data() + kGuard; }
  uint8_t At(int x, int y) const { return bytes_[kGuard + static_cast<size_t>(y * kW + x)]; }
  void Pattern() {
    for (int i = 0; i < kW * kH; ++i) Pic()[i] = static_cast<uint8_t>(i * 7 + (i / kW) * 13);
  }
  void Fill(uint8_t v) { std::memset(Pic(), v, kW * kH); }
  std::vector<uint8_t> Pixels() const {
    return {bytes_.begin() + kGuard, bytes_.begin() + kGuard + kW * kH};
  }
  bool GuardsIntact() const {
    return std::all_of(bytes_.begin(), bytes_.begin() + kGuard,
                       [](uint8_t b) { return b == kGuardByte; }) &&
           std::all_of(bytes_.end() - kGuard, bytes_.end(),
                       [](uint8_t b) { return b == kGuardByte; });
  }

 private:
  std::vector<uint8_t> bytes_;
};

uint8_t Blend(uint8_t p, int16_t colour) {
  const auto c = static_cast<uint8_t>(colour);
  return static_cast<uint8_t>((c & 0xF0) + (((p & 0x0F) + (c & 0x0F)) >> 1));
}

// The first pixel that differs, as "(x, y): got g, want w", or "" when the pictures agree.
std::string FirstDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      std::ostringstream text;
      text << "(" << i % kW << ", " << i / kW << "): got " << int{got[i]} << ", want "
           << int{want[i]};
      return text.str();
    }
  }
  return "";
}

struct Rect {
  const char* name;
  int16_t x1, y1, x2, y2;
};

// The rectangle as the set of pixels it covers within the picture; the outline is that of
// the covered part.
struct Covered {
  bool any;
  int left, top, right, bottom;
  explicit Covered(const Rect& r) {
    left = std::max<int>(std::min(r.x1, r.x2), 0);
    right = std::min<int>(std::max(r.x1, r.x2), kW - 1);
    top = std::max<int>(std::min(r.y1, r.y2), 0);
    bottom = std::min<int>(std::max(r.y1, r.y2), kH - 1);
    any = left <= right && top <= bottom;
  }
  bool Inside(int x, int y) const {
    return any && x >= left && x <= right && y >= top && y <= bottom;
  }
  bool OnOutline(int x, int y) const {
    return Inside(x, y) && (x == left || x == right || y == top || y == bottom);
  }
};

const Rect kRects[] = {
    {"inside", 10, 20, 30, 40},
    {"corners swapped", 30, 40, 10, 20},
    {"corners mixed", 30, 20, 10, 40},
    {"whole picture", 0, 0, 319, 199},
    {"far past every edge", -100, -100, 1000, 1000},
    {"extremes", -32768, -32768, 32767, 32767},
    {"past the left edge", -10, 50, 100, 80},
    {"past the top edge", 50, -10, 80, 100},
    {"past right and bottom", 300, 150, 400, 250},
    {"left of the picture", -50, 10, -1, 20},
    {"above the picture", 10, -50, 20, -1},
    {"right of the picture", 320, 10, 400, 20},
    {"below the picture", 10, 200, 20, 300},
    {"left is 320", 320, 0, 320, 199},
    {"top is 200", 0, 200, 319, 200},
    {"right is -1", -1, 0, -1, 199},
    {"bottom is -1", 0, -1, 319, -1},
    {"one pixel", 5, 5, 5, 5},
    {"last pixel", 319, 199, 319, 199},
    {"vertical line", 10, 50, 10, 80},
    {"horizontal line", 10, 50, 100, 50},
    {"two rows", 10, 50, 100, 51},
    {"two columns", 10, 50, 11, 90},
    {"clipped to column 0", -5, 10, 0, 20},
    {"clipped to column 319", 319, 10, 400, 20},
    {"full width band", -3, 10, 330, 20},
    {"width 4", 1, 1, 4, 3},
    {"width 5", 1, 1, 5, 3},
    {"width 6", 2, 1, 7, 3},
    {"width 7", 3, 1, 9, 3},
    {"width 319", 1, 100, 319, 120},
};

enum class Op { Fill, Outline, Blend };

void RunOp(Op op, uint8_t* pic, const Rect& r, int16_t colour) {
  switch (op) {
    case Op::Fill:
      gfx::FillBox(pic, r.x1, r.y1, r.x2, r.y2, colour);
      break;
    case Op::Outline:
      gfx::DrawBox(pic, r.x1, r.y1, r.x2, r.y2, colour);
      break;
    case Op::Blend:
      gfx::TranslucentBox(pic, r.x1, r.y1, r.x2, r.y2, colour);
      break;
  }
}

TEST(RectanglePrimitives, ChangeExactlyTheClippedRectangle) {
  const int16_t colour = 0x1AB;  // only the low 8 bits count
  for (Op op : {Op::Fill, Op::Outline, Op::Blend}) {
    for (const Rect& r : kRects) {
      SCOPED_TRACE(::testing::Message() << r.name << ", op " << static_cast<int>(op));
      Canvas canvas;
      const std::vector<uint8_t> before = canvas.Pixels();
      RunOp(op, canvas.Pic(), r, colour);
      const Covered covered(r);
      std::vector<uint8_t> want = before;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          uint8_t& p = want[static_cast<size_t>(y * kW + x)];
          if (op == Op::Fill && covered.Inside(x, y)) p = 0xAB;
          if (op == Op::Outline && covered.OnOutline(x, y)) p = 0xAB;
          if (op == Op::Blend && covered.Inside(x, y)) p = Blend(p, colour);
        }
      }
      EXPECT_EQ(FirstDifference(canvas.Pixels(), want), "");
      EXPECT_TRUE(canvas.GuardsIntact());
    }
  }
}

TEST(DrawBox, OutlinesAlongTheBorderWhereClipped) {
  Canvas canvas;
  canvas.Fill(0);
  gfx::DrawBox(canvas.Pic(), -10, 50, 100, 80, 9);
  for (int y = 50; y <= 80; ++y) {
    EXPECT_EQ(canvas.At(0, y), 9) << y;
    EXPECT_EQ(canvas.At(100, y), 9) << y;
  }
  for (int x = 0; x <= 100; ++x) {
    EXPECT_EQ(canvas.At(x, 50), 9) << x;
    EXPECT_EQ(canvas.At(x, 80), 9) << x;
  }
  EXPECT_EQ(canvas.At(1, 51), 0);
  EXPECT_EQ(canvas.At(101, 50), 0);
  EXPECT_EQ(canvas.At(0, 49), 0);
  EXPECT_EQ(canvas.At(0, 81), 0);
}

TEST(DrawBox, OverTheWholePictureDrawsItsOutermostRowsAndColumns) {
  for (const Rect& r : {Rect{"whole", 0, 0, 319, 199}, Rect{"beyond", -100, -100, 1000, 1000}}) {
    SCOPED_TRACE(r.name);
    Canvas canvas;
    canvas.Fill(0);
    gfx::DrawBox(canvas.Pic(), r.x1, r.y1, r.x2, r.y2, 1);
    const std::vector<uint8_t> pixels = canvas.Pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), 2 * 320 + 2 * 198);
    EXPECT_EQ(canvas.At(0, 100), 1);
    EXPECT_EQ(canvas.At(319, 100), 1);
    EXPECT_EQ(canvas.At(160, 0), 1);
    EXPECT_EQ(canvas.At(160, 199), 1);
    EXPECT_EQ(canvas.At(1, 1), 0);
  }
}

TEST(TranslucentBox, BlendsTheExamplePixelsOfColour25) {
  struct Case {
    uint8_t pixel;
    uint8_t expected;
  };
  const Case cases[] = {{0, 20}, {25, 25}, {200, 24}, {10, 25}, {0x0F, 0x1C}, {0xFF, 0x1C}};
  Canvas canvas;
  for (size_t i = 0; i < std::size(cases); ++i) canvas.Pic()[i] = cases[i].pixel;
  gfx::TranslucentBox(canvas.Pic(), 0, 0, static_cast<int16_t>(std::size(cases) - 1), 0, 25);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(canvas.At(static_cast<int>(i), 0), cases[i].expected) << int{cases[i].pixel};
  }
  // A second call blends again.
  gfx::TranslucentBox(canvas.Pic(), 0, 0, 0, 0, 25);
  EXPECT_EQ(canvas.At(0, 0), 22);
}

TEST(TranslucentBox, EveryPixelValueForSeveralColours) {
  const int16_t colours[] = {0x00, 0x19, 0x0F, 0xF0, 0xFF, 0x80, 0x7A, 0x1A7, -1};
  const Rect areas[] = {{"whole picture", 0, 0, 319, 199}, {"rows", 1, 1, 318, 198}};
  for (int16_t colour : colours) {
    for (const Rect& area : areas) {
      SCOPED_TRACE(::testing::Message() << colour << " " << area.name);
      Canvas canvas;
      for (int i = 0; i < kW * kH; ++i) canvas.Pic()[i] = static_cast<uint8_t>(i);
      gfx::TranslucentBox(canvas.Pic(), area.x1, area.y1, area.x2, area.y2, colour);
      const Covered covered(area);
      int checked = 0;
      for (int i = 0; i < kW * kH; ++i) {
        const auto p = static_cast<uint8_t>(i);
        const uint8_t want = covered.Inside(i % kW, i / kW) ? Blend(p, colour) : p;
        ASSERT_EQ(canvas.Pic()[i], want) << "pixel value " << int{p};
        ++checked;
      }
      EXPECT_EQ(checked, kW * kH);
      EXPECT_TRUE(canvas.GuardsIntact());
    }
  }
  // The formula itself, spelled out for a colour from the text library's range.
  for (int p = 0; p < 256; ++p) {
    const uint8_t b = Blend(static_cast<uint8_t>(p), 0x19);
    EXPECT_EQ(b & 0xF0, 0x10);
    EXPECT_EQ(b & 0x0F, ((p & 0x0F) + 9) / 2);
  }
}

TEST(PutPixel, SetsOnlyPixelsInsideThePicture) {
  struct Case {
    int16_t x, y;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true},      {319, 0, true},     {0, 199, true},    {319, 199, true},
      {160, 100, true},  {-1, 0, false},     {320, 0, false},   {0, -1, false},
      {0, 200, false},   {-1, -1, false},    {320, 200, false}, {-32768, 5, false},
      {32767, 5, false}, {5, -32768, false}, {5, 32767, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    Canvas canvas;
    std::vector<uint8_t> want = canvas.Pixels();
    gfx::PutPixel(canvas.Pic(), c.x, c.y, 0x12F);
    if (c.inside) want[static_cast<size_t>(c.y * kW + c.x)] = 0x2F;
    EXPECT_EQ(FirstDifference(canvas.Pixels(), want), "");
    EXPECT_TRUE(canvas.GuardsIntact());
  }
}

TEST(WholePicture, ClearUsesTheLowByteAndCopyTakesEveryByte) {
  Canvas canvas;
  struct Case {
    int16_t colour;
    uint8_t byte;
  };
  for (Case c : {Case{300, 44}, Case{-1, 255}, Case{0, 0}, Case{0x7F, 0x7F}}) {
    gfx::ClearPicture(canvas.Pic(), c.colour);
    EXPECT_EQ(canvas.Pixels(), std::vector<uint8_t>(kW * kH, c.byte)) << c.colour;
    EXPECT_TRUE(canvas.GuardsIntact());
  }
  Canvas source;
  const std::vector<uint8_t> source_pixels = source.Pixels();
  gfx::CopyPicture(canvas.Pic(), source.Pic());
  EXPECT_EQ(canvas.Pixels(), source_pixels);
  EXPECT_EQ(source.Pixels(), source_pixels);
  EXPECT_TRUE(canvas.GuardsIntact());
  EXPECT_TRUE(source.GuardsIntact());
}

// A sprite record: width x 8 (plus any low bits), height, then the pixels, some of them 0.
std::vector<uint8_t> MakeSprite(int width, int height, uint16_t low_bits = 0) {
  std::vector<uint8_t> record(4 + static_cast<size_t>(width) * static_cast<size_t>(height));
  const auto word0 = static_cast<uint16_t>(width * 8 + low_bits);
  const auto word1 = static_cast<uint16_t>(height);
  record[0] = static_cast<uint8_t>(word0);
  record[1] = static_cast<uint8_t>(word0 >> 8);
  record[2] = static_cast<uint8_t>(word1);
  record[3] = static_cast<uint8_t>(word1 >> 8);
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const bool clear = (i * 3 + j * 5) % 7 == 0;
      record[4 + static_cast<size_t>(j * width + i)] =
          clear ? uint8_t{0} : static_cast<uint8_t>(1 + (i * 11 + j * 17) % 255);
    }
  }
  return record;
}

// The picture as it should be: every pixel of the sprite that is not 0 and lies inside the
// picture and inside the record's storage, at its own place.
std::vector<uint8_t> Expected(std::vector<uint8_t> pixels, int x, int y, int width, int height,
                              const std::vector<uint8_t>& record) {
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const size_t k = 4 + static_cast<size_t>(j) * static_cast<size_t>(width) + i;
      if (k >= record.size() || record[k] == 0) continue;
      const int px = x + i;
      const int py = y + j;
      if (px >= 0 && px < kW && py >= 0 && py < kH) {
        pixels[static_cast<size_t>(py * kW + px)] = record[k];
      }
    }
  }
  return pixels;
}

struct SpriteCase {
  const char* name;
  int width, height;
  int16_t x, y;
};

TEST(DrawSprite, DrawsExactlyThePartInsideThePicture) {
  const SpriteCase cases[] = {
      {"inside", 20, 10, 100, 50},
      {"cut at column 319", 20, 10, 310, 50},
      {"reaches column 319 exactly", 20, 10, 300, 50},
      {"starts left of column 0", 20, 10, -5, 50},
      {"one column left", 20, 10, -19, 50},
      {"wholly left", 20, 10, -20, 50},
      {"starts at column 320", 20, 10, 320, 50},
      {"one row above", 20, 10, 50, -9},
      {"wholly above", 20, 10, 50, -10},
      {"cut at row 199", 20, 10, 50, 195},
      {"last row only", 20, 10, 50, 199},
      {"starts at row 200", 20, 10, 50, 200},
      {"bottom right corner", 20, 10, 319, 199},
      {"top left corner cut", 20, 10, -5, -5},
      {"bottom right corner cut", 20, 10, 305, 195},
      {"past top and bottom at once", 30, 220, 10, -10},
      {"past every edge at once", 340, 220, -10, -10},
      {"extreme negative", 20, 10, -32768, -32768},
      {"extreme positive", 20, 10, 32767, 32767},
      {"one pixel", 1, 1, 0, 0},
      {"widest record", 8191, 1, -100, 7},
  };
  for (const SpriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    const std::vector<uint8_t> record = MakeSprite(c.width, c.height);
    const std::vector<uint8_t> want =
        Expected(canvas.Pixels(), c.x, c.y, c.width, c.height, record);
    gfx::DrawSprite(canvas.Pic(), c.x, c.y, record);
    EXPECT_EQ(FirstDifference(canvas.Pixels(), want), "");
    EXPECT_TRUE(canvas.GuardsIntact());
  }
}

TEST(DrawSprite, SpecExamplesOfTheLeftAndRightEdges) {
  const std::vector<uint8_t> record = MakeSprite(20, 1);
  auto src = [&](int i) { return record[4 + static_cast<size_t>(i)]; };
  Canvas canvas;
  canvas.Fill(0);
  gfx::DrawSprite(canvas.Pic(), -5, 0, record);
  for (int i = 5; i < 20; ++i) EXPECT_EQ(canvas.At(i - 5, 0), src(i)) << i;
  EXPECT_EQ(canvas.At(15, 0), 0);
  canvas.Fill(0);
  gfx::DrawSprite(canvas.Pic(), 310, 0, record);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(canvas.At(310 + i, 0), src(i)) << i;
  EXPECT_EQ(canvas.At(0, 1), 0);  // nothing wrapped into the next row
  canvas.Fill(0);
  gfx::DrawSprite(canvas.Pic(), 300, 0, record);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(canvas.At(300 + i, 0), src(i)) << i;
}

TEST(DrawSprite, TransparentPixelsAndTheWidthsLowBits) {
  Canvas canvas;
  const std::vector<uint8_t> before = canvas.Pixels();
  std::vector<uint8_t> blank = MakeSprite(16, 4);
  std::fill(blank.begin() + 4, blank.end(), uint8_t{0});
  gfx::DrawSprite(canvas.Pic(), 3, 3, blank);
  EXPECT_EQ(canvas.Pixels(), before);
  // The low three bits of the width word are ignored: 20 x 8 + 7 is still 20 wide.
  const std::vector<uint8_t> odd = MakeSprite(20, 3, 7);
  gfx::DrawSprite(canvas.Pic(), 40, 40, odd);
  EXPECT_EQ(FirstDifference(canvas.Pixels(), Expected(before, 40, 40, 20, 3, odd)), "");
}

TEST(DrawSprite, RecordRunningPastItsStorageDrawsOnlyWhatIsThere) {
  struct Case {
    const char* name;
    int16_t x, y;
  };
  const std::vector<uint8_t> full = MakeSprite(20, 10);
  // Four rows and 15 pixels of the fifth.
  const std::vector<uint8_t> record(full.begin(), full.begin() + 4 + 95);
  for (const Case& c :
       {Case{"placed inside", 0, 0}, Case{"clipped left and top", -5, -2},
        Case{"first row left past the end", 0, -5}, Case{"clipped right", 305, 100}}) {
    SCOPED_TRACE(c.name);
    Canvas canvas;
    const std::vector<uint8_t> want = Expected(canvas.Pixels(), c.x, c.y, 20, 10, record);
    gfx::DrawSprite(canvas.Pic(), c.x, c.y, record);
    EXPECT_EQ(FirstDifference(canvas.Pixels(), want), "");
  }
}

TEST(DrawSprite, RecordsWithoutPixelsDrawNothing) {
  const std::vector<std::vector<uint8_t>> records = {
      {},
      {0xA0, 0x00, 0x01},                    // shorter than its header
      {0x07, 0x00, 0x01, 0x00, 0x05},        // width 0
      {0x08, 0x00, 0x00, 0x00, 0x05},        // height 0
      {0x08, 0x00, 0xFF, 0xFF, 0x05, 0x05},  // height -1
      {0x08, 0x00, 0x00, 0x80, 0x05, 0x05},  // height -32768
  };
  for (const std::vector<uint8_t>& record : records) {
    Canvas canvas;
    const std::vector<uint8_t> before = canvas.Pixels();
    gfx::DrawSprite(canvas.Pic(), 0, 0, record);
    EXPECT_EQ(canvas.Pixels(), before);
  }
}

}  // namespace
