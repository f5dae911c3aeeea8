// SPDX-License-Identifier: GPL-2.0-or-later
// One-pass sharp scaling: each source row is scaled across once into a line, and each output row
// is then a copy of one line or a blend of two, so most of the frame is written at memcpy speed.
#include "scale/sharp_scaler.h"

#include <cstddef>
#include <cstring>

#include "pc/dac_colour.h"

namespace scale {

// Outside the unnamed namespace: GCC warns that internal functions with clones are unused.
// Each is a plain loop that the compiler vectorises, twice as wide where AVX2 is there (the
// clones are chosen at load time by an ELF indirect function, which Windows executables lack).
#if defined(__ELF__)
#define RUNVQ_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RUNVQ_AVX2_CLONES
#endif

// One colour per output column, for widths that are no whole multiple.
RUNVQ_AVX2_CLONES void GatherColumns(uint32_t* out, const uint32_t* colours, const int32_t* columns,
                                     size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = colours[columns[i]];
}

// Each colour k times over: with k fixed at compile time the compiler turns this into shuffles.
template <int K>
[[gnu::always_inline]] inline void RepeatEach(uint32_t* __restrict out,
                                              const uint32_t* __restrict colours, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    for (int j = 0; j < K; ++j) out[i * K + j] = colours[i];
  }
}

// A line across at a whole multiple of the source width (the window's usual case).
RUNVQ_AVX2_CLONES void RepeatColumns(uint32_t* out, const uint32_t* colours, size_t count, int k) {
  switch (k) {
    case 1:
      return RepeatEach<1>(out, colours, count);
    case 2:
      return RepeatEach<2>(out, colours, count);
    case 3:
      return RepeatEach<3>(out, colours, count);
    case 4:
      return RepeatEach<4>(out, colours, count);
    case 5:
      return RepeatEach<5>(out, colours, count);
    case 6:
      return RepeatEach<6>(out, colours, count);
    case 7:
      return RepeatEach<7>(out, colours, count);
    case 8:
      return RepeatEach<8>(out, colours, count);
    case 9:
      return RepeatEach<9>(out, colours, count);
    case 10:
      return RepeatEach<10>(out, colours, count);
    case 11:
      return RepeatEach<11>(out, colours, count);
    case 12:
      return RepeatEach<12>(out, colours, count);
    default:
      for (size_t i = 0; i < count; ++i) {
        for (int j = 0; j < k; ++j) out[i * static_cast<size_t>(k) + j] = colours[i];
      }
  }
}

// Two lines of bytes mixed by a weight per byte, kept in 256ths and also rounded to bytes.
RUNVQ_AVX2_CLONES void MixColumns(uint16_t* wide, uint8_t* out, const uint8_t* a, const uint8_t* b,
                                  const uint16_t* weights, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const auto mixed = static_cast<uint16_t>(a[i] * (256 - weights[i]) + b[i] * weights[i]);
    wide[i] = mixed;
    out[i] = static_cast<uint8_t>((mixed + 128) >> 8);
  }
}

// Rows copied with 32-byte stores where AVX2 is there, kept from being turned back into memcpy:
// for rows of a few kilobytes from a line in cache, memcpy's path measured at a third of memset's
// speed, and 16-byte stores at half of this. GCC is told so; Clang, which takes no clone of a
// function that refuses a builtin, meets an empty asm between the blocks. Ordinary stores, not
// ones past the caches: the window system reads the frame right after, and streaming stores
// measured faster here but cost the X server more than they saved.
#if defined(__clang__)
#define RUNVQ_NO_MEMCPY_IDIOM
#else
#define RUNVQ_NO_MEMCPY_IDIOM __attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
RUNVQ_AVX2_CLONES RUNVQ_NO_MEMCPY_IDIOM void CopyPixels(uint32_t* out, const uint32_t* in,
                                                        size_t count) {
  size_t i = 0;
#if defined(__clang__)
  struct Block {
    uint32_t words[8];
  };
  for (; i + 8 <= count; i += 8) {
    Block block;
    std::memcpy(&block, in + i, sizeof block);
    std::memcpy(out + i, &block, sizeof block);
    asm volatile("" ::: "memory");
  }
#endif
  for (; i < count; ++i) out[i] = in[i];
}

// Rows of bytes in 256ths, rounded. At most 255 * 256 + 128, so 16 bits suffice.
RUNVQ_AVX2_CLONES void BlendBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count,
                                  unsigned weight) {
  const auto wb = static_cast<uint16_t>(weight);
  const auto wa = static_cast<uint16_t>(256 - weight);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
  }
}

// The same for lines whose columns already blend, kept in 256ths of a level: one rounding in all.
RUNVQ_AVX2_CLONES void BlendWide(uint8_t* out, const uint16_t* a, const uint16_t* b, size_t count,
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

void SharpScaler::SetSize(int source_width, int source_height, int width, int height) {
  auto clamp = [](int v) { return v < 1 ? 1 : v > 65535 ? 65535 : v; };
  source_width = clamp(source_width);
  source_height = clamp(source_height);
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  if (source_width == source_width_ && source_height == source_height_ && width == width_ &&
      height == height_) {
    return;
  }
  source_width_ = source_width;
  source_height_ = source_height;
  width_ = width;
  height_ = height;
  rows_ = AxisTaps(source_height, height);
  const std::vector<Tap> columns = AxisTaps(source_width, width);
  const auto count = static_cast<size_t>(width);
  column_first_.resize(count);
  column_second_.resize(count);
  column_weight_bytes_.resize(count * 4);
  columns_blend_ = false;
  for (size_t x = 0; x < count; ++x) {
    column_first_[x] = columns[x].first;
    column_second_[x] = columns[x].second;
    for (size_t c = 0; c < 4; ++c) column_weight_bytes_[4 * x + c] = columns[x].weight;
    columns_blend_ = columns_blend_ || columns[x].weight != 0;
  }
  whole_multiple_ = width % source_width == 0 ? width / source_width : 0;
  second_pixels_.assign(columns_blend_ ? count : 0, 0);
  row_colours_.assign(static_cast<size_t>(source_width), 0);
  for (Line& line : lines_) {
    line.row = -1;
    line.colours.assign(static_cast<size_t>(source_width), 0);
    line.pixels.assign(count, 0);
    line.wide.assign(columns_blend_ ? count * 4 : 0, 0);
  }
}

const SharpScaler::Line& SharpScaler::LineFor(int row) {
  // Rows are asked for in order and a blend needs two neighbours, which differ in parity.
  Line& line = lines_[row & 1];
  if (line.row == row) return line;
  line.row = row;
  const size_t source_width = line.colours.size();
  const uint8_t* in = screen_ + static_cast<size_t>(row) * source_width;
  uint32_t* __restrict row_colours = line.colours.data();
  const uint32_t* __restrict colours = colours_;
  for (size_t x = 0; x < source_width; ++x) row_colours[x] = colours[in[x]];
  const size_t count = line.pixels.size();
  if (whole_multiple_ > 0) {
    RepeatColumns(line.pixels.data(), row_colours, source_width, whole_multiple_);
    return line;
  }
  GatherColumns(line.pixels.data(), row_colours, column_first_.data(), count);
  if (columns_blend_) {
    GatherColumns(second_pixels_.data(), row_colours, column_second_.data(), count);
    auto* bytes = reinterpret_cast<uint8_t*>(line.pixels.data());
    MixColumns(line.wide.data(), bytes, bytes, reinterpret_cast<uint8_t*>(second_pixels_.data()),
               column_weight_bytes_.data(), count * 4);
  }
  return line;
}

void SharpScaler::Scale(const uint8_t* screen, const uint8_t* dac, ChannelOrder order, void* out,
                        int pitch_bytes) {
  if (width_ == 0) SetOutputSize(kSourceWidth, kSourceHeight);
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t r = pc::DacLevelTo8Bit(dac[3 * i]);
    const uint32_t g = pc::DacLevelTo8Bit(dac[3 * i + 1]);
    const uint32_t b = pc::DacLevelTo8Bit(dac[3 * i + 2]);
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
      CopyPixels(reinterpret_cast<uint32_t*>(dst), a.pixels.data(), a.pixels.size());
      continue;
    }
    const Line& b = LineFor(t.second);
    if (whole_multiple_ > 0) {
      // Whole columns: blending the two rows at the source width and then widening gives the
      // same bytes for a k-th of the arithmetic.
      BlendBytes(reinterpret_cast<uint8_t*>(row_colours_.data()),
                 reinterpret_cast<const uint8_t*>(a.colours.data()),
                 reinterpret_cast<const uint8_t*>(b.colours.data()), row_colours_.size() * 4,
                 t.weight);
      RepeatColumns(reinterpret_cast<uint32_t*>(dst), row_colours_.data(), row_colours_.size(),
                    whole_multiple_);
    } else if (columns_blend_) {
      BlendWide(dst, a.wide.data(), b.wide.data(), bytes, t.weight);
    } else {
      BlendBytes(dst, reinterpret_cast<const uint8_t*>(a.pixels.data()),
                 reinterpret_cast<const uint8_t*>(b.pixels.data()), bytes, t.weight);
    }
  }
  screen_ = nullptr;
}

}  // namespace scale
