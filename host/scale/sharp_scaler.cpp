// One-pass sharp scaling: each source row is scaled across once into a line, and each output row
// is then a copy of one line or a blend of two, so most of the frame is written at memcpy speed.
#include "host/scale/sharp_scaler.h"

#include <cstddef>
#include <cstring>

namespace scale {
namespace {

constexpr uint32_t ExpandDac(uint8_t v) {
  return (static_cast<uint32_t>(v & 0x3F) * 255u + 31u) / 63u;
}

}  // namespace

// Outside the unnamed namespace: GCC warns that internal functions with clones are unused.

// Rows of bytes in 256ths, rounded: a byte-wide multiply-add that the compiler vectorises, twice as
// wide where AVX2 is there. At most 255 * 256 + 128, so 16 bits suffice.
__attribute__((target_clones("avx2", "default"))) void BlendBytes(uint8_t* out, const uint8_t* a,
                                                                  const uint8_t* b, size_t count,
                                                                  unsigned weight) {
  const auto wb = static_cast<uint16_t>(weight);
  const auto wa = static_cast<uint16_t>(256 - weight);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
  }
}

// The same for lines whose columns already blend, kept in 256ths of a level: one rounding in all.
__attribute__((target_clones("avx2", "default"))) void BlendWide(uint8_t* out, const uint16_t* a,
                                                                 const uint16_t* b, size_t count,
                                                                 unsigned weight) {
  const uint32_t wb = weight;
  const uint32_t wa = 256 - weight;
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 32768u) >> 16);
  }
}

std::vector<Tap> AxisTaps(int source, int output) {
  std::vector<Tap> taps(static_cast<size_t>(output));
  const int64_t k = (output + source - 1) / source;
  const int64_t whole = k * source;
  // The centre of output pixel i falls at (i + 0.5) * whole / output - 0.5 on the whole multiple;
  // in units of 1 / (2 * output) that is an integer, so the weights come out exact before rounding.
  const int64_t unit = 2 * static_cast<int64_t>(output);
  for (int64_t i = 0; i < output; ++i) {
    const int64_t at = (2 * i + 1) * whole - output;
    int64_t j = at / unit;
    int64_t rest = at % unit;
    if (j >= whole - 1) {
      j = whole - 1;
      rest = 0;
    }
    const auto weight = static_cast<uint16_t>((rest * 256 + output) / unit);
    const auto first = static_cast<uint16_t>(j / k);
    const auto second = static_cast<uint16_t>((j + 1) / k);
    Tap& t = taps[static_cast<size_t>(i)];
    if (first == second || weight == 0) {
      t = {first, first, 0};
    } else if (weight == 256) {
      t = {second, second, 0};
    } else {
      t = {first, second, weight};
    }
  }
  return taps;
}

void SharpScaler::SetOutputSize(int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  columns_ = AxisTaps(kSourceWidth, width);
  rows_ = AxisTaps(kSourceHeight, height);
  columns_blend_ = false;
  for (const Tap& t : columns_) columns_blend_ = columns_blend_ || t.weight != 0;
  for (Line& line : lines_) {
    line.row = -1;
    line.pixels.assign(static_cast<size_t>(width), 0);
    line.wide.assign(columns_blend_ ? static_cast<size_t>(width) * 4 : 0, 0);
  }
}

const SharpScaler::Line& SharpScaler::LineFor(int row) {
  // Rows are asked for in order and a blend needs two neighbours, which differ in parity.
  Line& line = lines_[row & 1];
  if (line.row == row) return line;
  line.row = row;
  const uint8_t* in = screen_ + static_cast<size_t>(row) * kSourceWidth;
  for (size_t x = 0; x < columns_.size(); ++x) {
    const Tap& t = columns_[x];
    const uint32_t a = colours_[in[t.first]];
    if (!columns_blend_) {
      line.pixels[x] = a;
      continue;
    }
    uint8_t pa[4], pb[4], mixed[4];
    std::memcpy(pa, &a, 4);
    const uint32_t b = colours_[in[t.second]];
    std::memcpy(pb, &b, 4);
    uint16_t* wide = &line.wide[4 * x];
    for (int c = 0; c < 4; ++c) {
      wide[c] = static_cast<uint16_t>(pa[c] * (256 - t.weight) + pb[c] * t.weight);
      mixed[c] = static_cast<uint8_t>((wide[c] + 128) >> 8);
    }
    std::memcpy(&line.pixels[x], mixed, 4);
  }
  return line;
}

void SharpScaler::Scale(const uint8_t* screen, const uint8_t* dac, ChannelOrder order, void* out,
                        int pitch_bytes) {
  if (width_ == 0) SetOutputSize(kSourceWidth, kSourceHeight);
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t r = ExpandDac(dac[3 * i]);
    const uint32_t g = ExpandDac(dac[3 * i + 1]);
    const uint32_t b = ExpandDac(dac[3 * i + 2]);
    colours_[i] = order == ChannelOrder::kXrgb ? 0xFF000000u | r << 16 | g << 8 | b
                                               : 0xFF000000u | b << 16 | g << 8 | r;
  }
  screen_ = screen;
  for (Line& line : lines_) line.row = -1;
  const size_t bytes = static_cast<size_t>(width_) * 4;
  for (size_t y = 0; y < rows_.size(); ++y) {
    auto* dst = static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(y) * pitch_bytes;
    const Tap& t = rows_[y];
    const Line& a = LineFor(t.first);
    if (t.weight == 0) {
      std::memcpy(dst, a.pixels.data(), bytes);
      continue;
    }
    const Line& b = LineFor(t.second);
    if (columns_blend_) {
      BlendWide(dst, a.wide.data(), b.wide.data(), bytes, t.weight);
    } else {
      BlendBytes(dst, reinterpret_cast<const uint8_t*>(a.pixels.data()),
                 reinterpret_cast<const uint8_t*>(b.pixels.data()), bytes, t.weight);
    }
  }
  screen_ = nullptr;
}

}  // namespace scale
