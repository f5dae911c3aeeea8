// SPDX-License-Identifier: GPL-2.0-or-later
// The picture at any output size in one pass: nearest neighbour to the whole multiple at or above
// the output on each axis, then linear down to it, straight from indices and DAC to 32-bit pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace scale {

// The emulated screen, the usual picture.
inline constexpr int kSourceWidth = 320;
inline constexpr int kSourceHeight = 200;

// How a 32-bit output pixel holds its channels, as a native-endian word. Both keep 255 in the top
// byte. kXrgb is SDL's ARGB8888 / RGB888 (bytes B, G, R, A in memory on little-endian machines);
// kXbgr is SDL's ABGR8888 (bytes R, G, B, A: a browser's RGBA image data).
enum class ChannelOrder { kXrgb, kXbgr };

// One output column or row: the source pixels it blends and the weight of the second, in 256ths.
// weight 0 means a plain copy of `first`.
struct Tap {
  uint16_t first = 0;
  uint16_t second = 0;
  uint16_t weight = 0;
};

// The taps of one axis: `source` pixels shown as `output` pixels, both at least 1. The linear step
// samples the whole multiple at the output pixels' centres, as a GPU's bilinear filter does.
std::vector<Tap> AxisTaps(int source, int output);

class SharpScaler {
 public:
  // The picture's size (at most 65,535 either way) and the output's, each at least 1 x 1;
  // recomputes the weights only when one changes.
  void SetSize(int source_width, int source_height, int width, int height);
  // The 320 x 200 screen at width x height.
  void SetOutputSize(int width, int height) { SetSize(kSourceWidth, kSourceHeight, width, height); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // screen: the picture's indices, row-major; dac: 768 six-bit components (v shows as
  // (v * 255 + 31) / 63). out: Height() rows of Width() pixels, row r at out + r * pitch_bytes.
  void Scale(const uint8_t* screen, const uint8_t* dac, ChannelOrder order, void* out,
             int pitch_bytes);

 private:
  // A source row scaled across: the final pixels, and for blending with another row, each channel
  // times 256 before rounding (only where columns blend, so two roundings never add up).
  struct Line {
    int row = -1;
    std::vector<uint32_t> colours;  // the row's own pixels, before scaling
    std::vector<uint32_t> pixels;
    std::vector<uint16_t> wide;
  };
  const Line& LineFor(int row);

  int source_width_ = 0;
  int source_height_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<Tap> rows_;
  // The columns as flat arrays, so that building a line is gathers and byte-wide arithmetic.
  std::vector<int32_t> column_first_;
  std::vector<int32_t> column_second_;
  std::vector<uint16_t> column_weight_bytes_;  // each column's weight, once per channel byte
  bool columns_blend_ = false;
  int whole_multiple_ = 0;             // the width over the picture's when that is whole, else 0
  std::vector<uint32_t> row_colours_;  // a blend of two rows before widening
  std::vector<uint32_t> second_pixels_;
  const uint8_t* screen_ = nullptr;
  uint32_t colours_[256] = {};
  Line lines_[2];
};

}  // namespace scale
