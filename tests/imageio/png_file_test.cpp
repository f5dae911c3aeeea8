// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files through real files: indexed pictures written and read back whole, every kind an
// editor may save read as its indices or as eight-bit red, green, blue, alpha, and the texts for
// files that are not PNGs, are damaged or are larger than the limits.
#include "imageio/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "imageio/rgb_png.h"
#include "pc/dac_colour.h"
#include "tests/support/test_support.h"

namespace {

using imageio::IndexedImage;
using imageio::PngImage;
using imageio::Rgb;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

std::string Bytes(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A PNG of any kind, made with libpng's full interface so that bit depths, interlacing and
// colour keys can be chosen. The frame that calls setjmp holds no C++ object.
struct RawPng {
  png_uint_32 width, height;
  int bit_depth, colour_type;
  bool interlaced;
  const png_color* palette;
  int palette_count;
  const png_byte* alpha;  // palette images: tRNS entries
  int alpha_count;
  const png_color_16* key;  // grey and RGB images: the transparent colour
  png_bytepp rows;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool EncodeRaw(const RawPng& job, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, nullptr);
  png_set_IHDR(png, info, job.width, job.height, job.bit_depth, job.colour_type,
               job.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.palette != nullptr) png_set_PLTE(png, info, job.palette, job.palette_count);
  if (job.alpha_count > 0 || job.key != nullptr) {
    png_set_tRNS(png, info, job.alpha, job.alpha_count, job.key);
  }
  png_write_info(png, info);
  png_write_image(png, job.rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A 3 x 2 picture (odd widths show a packing fault) of one kind, its rows given as bytes.
struct Kind {
  const char* why;
  int bit_depth;
  int colour_type;
  bool interlaced;
  std::vector<uint8_t> row_bytes;  // both rows, as stored
  std::vector<Rgb> palette;
  std::vector<uint8_t> alpha;
  bool keyed;  // grey level 0, or red 0 green 0 blue 0, is transparent
  bool indexed;
  std::vector<uint8_t> pixels;  // what ReadPng gives: indices, or four bytes a pixel
};

std::string MakePng(const Kind& k) {
  const size_t row_size = k.row_bytes.size() / 2;
  std::vector<uint8_t> storage = k.row_bytes;
  png_bytep rows[2] = {storage.data(), storage.data() + row_size};
  std::vector<png_color> colours;
  for (const Rgb& c : k.palette) colours.push_back({c.r, c.g, c.b});
  png_color_16 key{};
  RawPng job{3,
             2,
             k.bit_depth,
             k.colour_type,
             k.interlaced,
             colours.empty() ? nullptr : colours.data(),
             static_cast<int>(colours.size()),
             k.alpha.empty() ? nullptr : k.alpha.data(),
             static_cast<int>(k.alpha.size()),
             k.keyed ? &key : nullptr,
             rows};
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeRaw(job, &out)) << k.why;
  return Bytes(out);
}

// Four bytes a pixel: grey g, opaque unless said.
std::vector<uint8_t> Greys(std::initializer_list<int> levels, int transparent_level = -1) {
  std::vector<uint8_t> out;
  for (int g : levels) {
    const auto v = static_cast<uint8_t>(g);
    out.insert(out.end(), {v, v, v, static_cast<uint8_t>(g == transparent_level ? 0 : 255)});
  }
  return out;
}

TEST(PngFile, EveryKindReadsAsItsIndicesOrAsEightBitRgba) {
  const std::vector<Rgb> four = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const std::vector<Kind> kinds = {
      {"palette, 8 bits",
       8,
       PNG_COLOR_TYPE_PALETTE,
       false,
       {0, 1, 2, 3, 2, 1},
       four,
       {},
       false,
       true,
       {0, 1, 2, 3, 2, 1}},
      {"palette, 8 bits, interlaced",
       8,
       PNG_COLOR_TYPE_PALETTE,
       true,
       {0, 1, 2, 3, 2, 1},
       four,
       {},
       false,
       true,
       {0, 1, 2, 3, 2, 1}},
      // Indices packed into bytes, most significant first: one byte holds a row of three.
      {"palette, 2 bits",
       2,
       PNG_COLOR_TYPE_PALETTE,
       false,
       {0b00011000, 0b11100100},
       four,
       {},
       false,
       true,
       {0, 1, 2, 3, 2, 1}},
      {"palette, 2 bits, interlaced",
       2,
       PNG_COLOR_TYPE_PALETTE,
       true,
       {0b00011000, 0b11100100},
       four,
       {},
       false,
       true,
       {0, 1, 2, 3, 2, 1}},
      {"palette, 1 bit",
       1,
       PNG_COLOR_TYPE_PALETTE,
       false,
       {0b10100000, 0b01000000},
       {{9, 9, 9}, {200, 100, 50}},
       {},
       false,
       true,
       {1, 0, 1, 0, 1, 0}},
      {"palette, 4 bits, with tRNS",
       4,
       PNG_COLOR_TYPE_PALETTE,
       false,
       {0x01, 0x20, 0x32, 0x10},
       four,
       {0, 128},
       false,
       true,
       {0, 1, 2, 3, 2, 1}},
      {"grey, 8 bits",
       8,
       PNG_COLOR_TYPE_GRAY,
       false,
       {0, 17, 34, 255, 128, 1},
       {},
       {},
       false,
       false,
       Greys({0, 17, 34, 255, 128, 1})},
      {"grey, 8 bits, interlaced",
       8,
       PNG_COLOR_TYPE_GRAY,
       true,
       {0, 17, 34, 255, 128, 1},
       {},
       {},
       false,
       false,
       Greys({0, 17, 34, 255, 128, 1})},
      // Fewer bits spread over the eight: level 1 of 1 bit is 255, of 4 bits 17.
      {"grey, 1 bit",
       1,
       PNG_COLOR_TYPE_GRAY,
       false,
       {0b10100000, 0b01000000},
       {},
       {},
       false,
       false,
       Greys({255, 0, 255, 0, 255, 0})},
      {"grey, 4 bits",
       4,
       PNG_COLOR_TYPE_GRAY,
       false,
       {0x01, 0xF0, 0x23, 0x40},
       {},
       {},
       false,
       false,
       Greys({0, 17, 255, 34, 51, 68})},
      {"grey, 16 bits",
       16,
       PNG_COLOR_TYPE_GRAY,
       false,
       {0, 0, 0xAB, 0xAB, 0xFF, 0xFF, 0x11, 0x11, 0x80, 0x80, 0x01, 0x01},
       {},
       {},
       false,
       false,
       Greys({0, 0xAB, 0xFF, 0x11, 0x80, 0x01})},
      {"grey with a transparent level",
       8,
       PNG_COLOR_TYPE_GRAY,
       false,
       {0, 17, 0, 255, 0, 1},
       {},
       {},
       true,
       false,
       Greys({0, 17, 0, 255, 0, 1}, 0)},
      {"grey and alpha",
       8,
       PNG_COLOR_TYPE_GRAY_ALPHA,
       false,
       {10, 0, 20, 50, 30, 255, 40, 1, 50, 2, 60, 3},
       {},
       {},
       false,
       false,
       {10, 10, 10, 0, 20, 20, 20, 50, 30, 30, 30, 255,
        40, 40, 40, 1, 50, 50, 50, 2,  60, 60, 60, 3}},
      {"red, green, blue",
       8,
       PNG_COLOR_TYPE_RGB,
       false,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
       {},
       {},
       false,
       false,
       {1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,
        10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}},
      {"red, green, blue with a transparent colour",
       8,
       PNG_COLOR_TYPE_RGB,
       false,
       {0, 0, 0, 4, 5, 6, 0, 0, 1, 0, 0, 0, 13, 14, 15, 16, 17, 18},
       {},
       {},
       true,
       false,
       {0, 0, 0, 0, 4, 5, 6, 255, 0, 0, 1, 255, 0, 0, 0, 0, 13, 14, 15, 255, 16, 17, 18, 255}},
      {"red, green, blue, alpha, 16 bits",
       16,
       PNG_COLOR_TYPE_RGB_ALPHA,
       true,
       {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x40, 0x40, 0, 0, 0,  0,  0,  0,  0,  0,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 2,  2,  3,  3,  4,  4,
        5,    5,    6,    6,    7,    7,    8,    8,    9, 9, 10, 10, 11, 11, 12, 12},
       {},
       {},
       false,
       false,
       {0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0, 255, 255, 255, 255,
        1,    2,    3,    4,    5, 6, 7, 8, 9,   10,  11,  12}},
  };
  ScratchDir dir;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.why);
    WriteFile("kind.png", MakePng(k));
    PngImage png;
    ASSERT_EQ(imageio::ReadPng("kind.png", png), "");
    EXPECT_EQ(png.indexed, k.indexed);
    EXPECT_EQ(png.image.width, 3);
    EXPECT_EQ(png.image.height, 2);
    EXPECT_EQ(png.image.pixels, k.pixels);
    EXPECT_EQ(png.image.palette, k.palette);
    EXPECT_EQ(png.image.alpha, k.alpha);
    // Only a palette picture is one as the tools want it.
    IndexedImage image;
    const std::string said = imageio::ReadIndexedPng("kind.png", image);
    if (k.indexed) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(image.pixels, k.pixels);
    } else {
      EXPECT_EQ(said, "kind.png is not an indexed (palette) PNG");
    }
  }
}

// What is written is what is read, at the sizes and palette lengths the programs use.
TEST(PngFile, IndexedPicturesComeBackWhole) {
  struct Case {
    const char* why;
    int width, height;
    size_t colours;
    std::vector<uint8_t> alpha;
  };
  const Case cases[] = {
      {"one pixel, one colour", 1, 1, 1, {}},
      {"an odd width", 7, 3, 16, {}},
      {"a screen of the DAC's 256 colours", 320, 200, 256, {}},
      {"a tall strip", 1, 300, 256, {}},
      {"transparent first entries", 5, 4, 20, {0, 64, 255}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    IndexedImage image{c.width, c.height, {}, {}, c.alpha};
    for (size_t i = 0; i < c.colours; ++i) {
      image.palette.push_back(
          {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    }
    for (int i = 0; i < c.width * c.height; ++i) {
      image.pixels.push_back(static_cast<uint8_t>((i * 31 + i / c.width) % c.colours));
    }
    ASSERT_EQ(imageio::WriteIndexedPng("round.png", image), "");
    IndexedImage back;
    ASSERT_EQ(imageio::ReadIndexedPng("round.png", back), "");
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_EQ(back.palette, image.palette);
    EXPECT_EQ(back.alpha, image.alpha);
    // The file is the bytes the encoder gives: the write adds and drops nothing.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(imageio::EncodeIndexedPng(image, bytes), "");
    EXPECT_EQ(ReadFile("round.png"), Bytes(bytes));
  }
}

// A palette as the DAC holds it: red, green, blue of each entry in turn, each six bits.
TEST(PngFile, DacPalettesBecomeColoursEntryByEntry) {
  std::vector<uint8_t> dac(768);
  for (size_t i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i % 64);
    dac[3 * i + 1] = static_cast<uint8_t>((i + 21) % 64);
    dac[3 * i + 2] = static_cast<uint8_t>((i + 42) % 64 | 0xC0);  // bits the adapter drops
  }
  const std::vector<Rgb> colours = imageio::ExpandDacPalette(dac.data());
  ASSERT_EQ(colours.size(), 256u);
  for (size_t i = 0; i < 256; ++i) {
    const Rgb want{pc::DacLevelTo8Bit(static_cast<uint8_t>(i % 64)),
                   pc::DacLevelTo8Bit(static_cast<uint8_t>((i + 21) % 64)),
                   pc::DacLevelTo8Bit(static_cast<uint8_t>((i + 42) % 64))};
    EXPECT_EQ(colours[i], want) << i;
  }
  EXPECT_EQ(colours[63], (Rgb{255, 81, 166}));
}

TEST(PngFile, TruecolourPicturesComeBackWhole) {
  ScratchDir dir;
  // The top byte of an XRGB word is not the picture's: it must not reach the file.
  const std::vector<uint32_t> xrgb = {0xFF102030, 0x00405060, 0x12FFFFFF,
                                      0xAB000000, 0x01020304, 0x7F7F7F7F};
  std::vector<uint8_t> bytes;
  ASSERT_EQ(imageio::EncodeXrgbPng(3, 2, xrgb.data(), bytes), "");
  WriteFile("xrgb.png", Bytes(bytes));
  PngImage png;
  ASSERT_EQ(imageio::ReadPng("xrgb.png", png), "");
  EXPECT_FALSE(png.indexed);
  EXPECT_EQ(png.image.pixels, (std::vector<uint8_t>{0x10, 0x20, 0x30, 255, 0x40, 0x50, 0x60, 255,
                                                    255,  255,  255,  255, 0,    0,    0,    255,
                                                    2,    3,    4,    255, 0x7F, 0x7F, 0x7F, 255}));

  // A screenshot's picture: the same encoder through the window's form.
  imageio::RgbImage shot{2, 1, {1, 2, 3, 250, 251, 252}};
  ASSERT_EQ(imageio::EncodeRgbPng(shot, bytes), "");
  WriteFile("shot.png", Bytes(bytes));
  ASSERT_EQ(imageio::ReadPng("shot.png", png), "");
  EXPECT_EQ(png.image.pixels, (std::vector<uint8_t>{1, 2, 3, 255, 250, 251, 252, 255}));
}

TEST(PngFile, AScreenshotWithoutAWholePictureIsRefused) {
  const imageio::RgbImage pictures[] = {
      {0, 1, {}},
      {1, 0, {}},
      {-1, -1, {}},
      {2, 2, std::vector<uint8_t>(11)},  // a byte short
      {2, 2, std::vector<uint8_t>(13)},
  };
  for (const imageio::RgbImage& picture : pictures) {
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(imageio::EncodeRgbPng(picture, bytes), "no picture to write")
        << picture.width << " x " << picture.height << ", " << picture.pixels.size() << " bytes";
  }
}

// The texts for what is not a PNG to read, each before any pixel memory is taken.
TEST(PngFile, FilesThatCannotBeReadSayWhy) {
  ScratchDir dir;
  IndexedImage small{4, 4, std::vector<uint8_t>(16, 1), std::vector<Rgb>(2), {}};
  std::vector<uint8_t> good;
  ASSERT_EQ(imageio::EncodeIndexedPng(small, good), "");
  const std::string png = Bytes(good);
  // The header's width is bytes 16 to 19; its CRC then no longer fits.
  std::string bad_crc = png;
  bad_crc[19] = 5;
  std::string garbage_after_signature = png.substr(0, 8) + std::string(40, 'x');

  struct Case {
    const char* why;
    std::string contents;
    imageio::PngLimits limits;
    std::string said;
  };
  imageio::PngLimits narrow;
  narrow.max_width = 3;
  imageio::PngLimits low;
  low.max_height = 3;
  imageio::PngLimits few;
  few.max_pixels = 15;
  imageio::PngLimits short_file;
  short_file.max_file_bytes = png.size() - 1;
  imageio::PngLimits exact = narrow;
  exact.max_width = 4;
  exact.max_height = 4;
  exact.max_pixels = 16;
  exact.max_file_bytes = png.size();
  const std::string too_big = " is 4 x 4 pixels, more than ";
  const Case cases[] = {
      {"an empty file", "", {}, "in.png is not a PNG file"},
      {"text", "just some words, not a picture", {}, "in.png is not a PNG file"},
      {"seven bytes of the signature", png.substr(0, 7), {}, "in.png is not a PNG file"},
      {"the signature alone", png.substr(0, 8), {}, "in.png is damaged: "},
      {"garbage after the signature", garbage_after_signature, {}, "in.png is damaged: "},
      {"a header whose CRC does not fit", bad_crc, {}, "in.png is damaged: "},
      {"cut in the pixels", png.substr(0, png.size() - 20), {}, "in.png is damaged: "},
      {"wider than the limit", png, narrow, "in.png" + too_big + "3 across"},
      {"taller than the limit", png, low, "in.png" + too_big + "16384 across, 3 down"},
      {"more pixels than the limit", png, few,
       "in.png" + too_big + "16384 across, 16384 down or 15"},
      {"a byte over the file limit", png, short_file,
       "cannot read in.png: more than " + std::to_string(png.size() - 1) + " bytes, too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile("in.png", c.contents);
    PngImage read{true, {9, 9, {1}, {}, {}}};
    const std::string said = imageio::ReadPng("in.png", read, c.limits);
    EXPECT_EQ(said.substr(0, c.said.size()), c.said) << said;
    // A refusal leaves what the caller had.
    EXPECT_EQ(read.image.width, 9);
  }
  std::filesystem::remove("in.png");
  PngImage none;
  EXPECT_EQ(imageio::ReadPng("in.png", none).substr(0, 20), "cannot read in.png: ");
  // At the limits exactly, the file is read.
  WriteFile("in.png", png);
  PngImage read;
  EXPECT_EQ(imageio::ReadPng("in.png", read, exact), "");
  EXPECT_EQ(read.image.pixels, small.pixels);
}

}  // namespace
