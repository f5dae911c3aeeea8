// SPDX-License-Identifier: GPL-2.0-or-later
// What gfxtool's tests share: sprites, sheets loaded back with the menu's own loader, PNGs made
// by hand, a palette of distinct colours, and the tool run as a program in a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "imageio/png_file.h"
#include "imageio/sprite_sheet_writer.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace gfxtool_test {

using testing_support::ScratchDir;

inline imageio::SpriteImage Sprite(int width, int height, uint8_t first = 1) {
  imageio::SpriteImage s{width, height, {}};
  for (int i = 0; i < width * height; ++i) s.pixels.push_back(static_cast<uint8_t>(first + i));
  return s;
}

// Loads file.gfx with the menu's own loader and returns each sprite as it would be drawn.
inline std::vector<imageio::SpriteImage> LoadBack(const std::string& name) {
  frontend::LoadSpriteSheet(name, frontend::state.SpriteSheet);
  frontend::BuildSpriteIndex(frontend::state.SpriteSheet, frontend::state.SpriteIndex);
  std::vector<imageio::SpriteImage> out;
  for (int16_t k = 1; k <= frontend::state.SpriteIndex.Last(); ++k) {
    std::span<const uint8_t> r =
        frontend::SpriteRecord(frontend::state.SpriteSheet, frontend::state.SpriteIndex, k);
    imageio::SpriteImage s{(r[0] | (r[1] << 8)) >> 3, r[2] | (r[3] << 8), {}};
    s.pixels.assign(r.begin() + 4, r.begin() + 4 + s.width * s.height);
    out.push_back(s);
  }
  return out;
}

inline void ExpectSameSprites(const std::vector<imageio::SpriteImage>& got,
                              const std::vector<imageio::SpriteImage>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].width, want[i].width) << "sprite " << i + 1;
    EXPECT_EQ(got[i].height, want[i].height) << "sprite " << i + 1;
    EXPECT_EQ(got[i].pixels, want[i].pixels) << "sprite " << i + 1;
  }
}

inline void WriteSheet(const std::string& path, const std::vector<uint8_t>& bytes) {
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

using recorder_child::ToolRun;

inline ToolRun Gfxtool(const std::string& args) {
  return recorder_child::RunTool("gfxtool", args);
}

inline void WritePng(const std::string& path, const imageio::SpriteImage& s) {
  imageio::IndexedImage image;
  image.width = s.width;
  image.height = s.height;
  image.pixels = s.pixels;
  for (int i = 0; i < 256; ++i) {
    image.palette.push_back({static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
  }
  ASSERT_EQ(imageio::WriteIndexedPng(path, image), "");
}

class Tool : public testing::Test {
 protected:
  void TearDown() override { frontend::ResetToProgramStart(); }
  ScratchDir dir_;
};

// A PNG chunk: length, type, data, CRC.
inline std::string Chunk(const std::string& type, const std::string& data) {
  std::string out;
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((data.size() >> shift) & 0xFF);
  const std::string body = type + data;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  out += body;
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((crc >> shift) & 0xFF);
  return out;
}

inline std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// An indexed PNG whose header claims width x height, with a palette and one byte of IDAT.
inline std::string ClaimingPng(uint32_t width, uint32_t height) {
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x03\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("PLTE", std::string(3, '\0')) + Chunk("IDAT", std::string(1, '\x78')) +
         Chunk("IEND", "");
}

// A palette of 256 different colours, so that every colour names one entry.
inline std::string DistinctPalette() {
  std::string pal;
  for (int k = 0; k < 256; ++k) {
    pal += static_cast<char>(k & 63);
    pal += static_cast<char>((k >> 6) * 21);
    pal += static_cast<char>(63 - (k & 63));
  }
  return pal;
}

struct PngRefusal {
  const char* png;
  const char* said;
};

// PNGs whose headers claim more than a sprite can be, with what the refusal says.
inline constexpr PngRefusal kClaimedSizes[] = {
    {"huge.png", "100000 x 100000"}, {"wide.png", "4096 x 1"}, {"tall.png", "1 x 32764"}};

inline void WriteClaimingPngs() {
  testing_support::WriteFile("huge.png", ClaimingPng(100000, 100000));
  testing_support::WriteFile("wide.png", ClaimingPng(4096, 1));
  testing_support::WriteFile("tall.png", ClaimingPng(1, 32764));
}

}  // namespace gfxtool_test
