// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIFs through real files, read back with giflib's decoder: every frame with its own
// table and delay, an animation that loops, and a file that appears only when it is whole.
#include "imageio/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

using imageio::GifWriter;
using imageio::Rgb;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::ShownPath;
using testing_support::WriteFile;

struct Frame {
  std::vector<uint8_t> pixels;
  std::vector<Rgb> palette;
  int delay_cs;
};

struct Decoded {
  int width = 0, height = 0;
  bool loops = false;
  std::vector<Frame> frames;
};

// The file as giflib's decoder reads it; false when it cannot.
bool Decode(const std::string& path, Decoded& out) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return false;
  const bool read = DGifSlurp(gif) == GIF_OK;
  if (read) {
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      Frame frame;
      const size_t size = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
      frame.pixels.assign(image.RasterBits, image.RasterBits + size);
      if (image.ImageDesc.ColorMap != nullptr) {
        for (int e = 0; e < image.ImageDesc.ColorMap->ColorCount; ++e) {
          const GifColorType& c = image.ImageDesc.ColorMap->Colors[e];
          frame.palette.push_back({c.Red, c.Green, c.Blue});
        }
      }
      GraphicsControlBlock gcb{};
      frame.delay_cs = DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK ? gcb.DelayTime : -1;
      // The loop block is the application extension NETSCAPE2.0 and its sub-block 1, 0, 0.
      for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
        const ExtensionBlock& app = image.ExtensionBlocks[b];
        const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
            data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
          out.loops = true;
        }
      }
      out.frames.push_back(frame);
    }
  }
  DGifCloseFile(gif, &error);
  return read;
}

// A table as the file holds it: always 256 entries, black past the frame's own.
std::vector<Rgb> Padded(std::vector<Rgb> palette) {
  palette.resize(256, Rgb{0, 0, 0});
  return palette;
}

TEST(GifFile, FramesComeBackWithTheirTablesAndDelays) {
  struct Case {
    const char* why;
    int width, height;
    std::vector<Frame> frames;
  };
  std::vector<Rgb> full;
  for (int e = 0; e < 256; ++e) {
    full.push_back(
        {static_cast<uint8_t>(e), static_cast<uint8_t>(e ^ 0x55), static_cast<uint8_t>(255 - e)});
  }
  std::vector<uint8_t> every_index(256);
  for (size_t i = 0; i < 256; ++i) every_index[i] = static_cast<uint8_t>(255 - i);
  const Case cases[] = {
      {"one pixel", 1, 1, {{{0}, {{1, 2, 3}}, 2}}},
      {"frames with tables of their own",
       3,
       2,
       {{{0, 1, 2, 2, 1, 0}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, 2},
        {{1, 1, 1, 0, 0, 0}, {{9, 9, 9}, {200, 100, 50}}, 7},
        {{3, 2, 1, 0, 1, 2}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 0}}},
      {"every index of a whole table", 16, 16, {{every_index, full, 1}}},
      {"the recorder's frame size",
       320,
       200,
       {{std::vector<uint8_t>(320 * 200, 7), full, 2},
        {std::vector<uint8_t>(320 * 200, 8), full, 1}}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    GifWriter gif;
    ASSERT_EQ(gif.Open("anim.gif", c.width, c.height), "");
    EXPECT_TRUE(gif.IsOpen());
    for (const Frame& f : c.frames)
      ASSERT_EQ(gif.AddFrame(f.pixels.data(), f.palette, f.delay_cs), "");
    ASSERT_EQ(gif.Close(), "");
    EXPECT_FALSE(gif.IsOpen());
    EXPECT_EQ(ReadFile("anim.gif").substr(0, 6), "GIF89a");
    Decoded back;
    ASSERT_TRUE(Decode("anim.gif", back));
    EXPECT_EQ(back.width, c.width);
    EXPECT_EQ(back.height, c.height);
    EXPECT_TRUE(back.loops);
    ASSERT_EQ(back.frames.size(), c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      EXPECT_EQ(back.frames[i].pixels, c.frames[i].pixels);
      EXPECT_EQ(back.frames[i].palette, Padded(c.frames[i].palette));
      EXPECT_EQ(back.frames[i].delay_cs, c.frames[i].delay_cs);
    }
  }
}

// The old file stays whole until the new one is: a reader never meets half an animation.
TEST(GifFile, TheFileIsReplacedOnlyWhenItIsWhole) {
  ScratchDir dir;
  WriteFile("anim.gif", "the old animation");
  const std::vector<uint8_t> pixels = {1, 0, 0, 1};
  const std::vector<Rgb> palette = {{0, 0, 0}, {255, 255, 255}};
  {
    GifWriter gif;
    ASSERT_EQ(gif.Open("anim.gif", 2, 2), "");
    ASSERT_EQ(gif.AddFrame(pixels.data(), palette, 5), "");
    EXPECT_EQ(ReadFile("anim.gif"), "the old animation");
    // Opening another first puts this one in place, as Close would.
    ASSERT_EQ(gif.Open("second.gif", 2, 2), "");
    Decoded first;
    ASSERT_TRUE(Decode("anim.gif", first));
    EXPECT_EQ(first.frames.size(), 1u);
    ASSERT_EQ(gif.AddFrame(pixels.data(), palette, 5), "");
    ASSERT_EQ(gif.AddFrame(pixels.data(), palette, 5), "");
    EXPECT_FALSE(std::filesystem::exists("second.gif"));
  }
  // ... and so does the end of the writer.
  Decoded second;
  ASSERT_TRUE(Decode("second.gif", second));
  EXPECT_EQ(second.frames.size(), 2u);
  // Nothing else is left in the folder: no temporary beside the files.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    ++files;
    EXPECT_TRUE(entry.path().filename() == "anim.gif" || entry.path().filename() == "second.gif")
        << entry.path();
  }
  EXPECT_EQ(files, 2u);
}

TEST(GifFile, AFrameWithoutAnOpenFileIsRefused) {
  ScratchDir dir;
  const std::vector<uint8_t> pixel = {0};
  GifWriter gif;
  EXPECT_EQ(gif.AddFrame(pixel.data(), {}, 1), "GIF not open");
  EXPECT_EQ(gif.Close(), "");
  // A folder that is not there: the message names the file, and the writer stays closed.
  const std::string said = gif.Open("no/such/anim.gif", 1, 1);
  EXPECT_EQ(said.rfind("cannot write " + ShownPath("no/such/anim.gif") + ": ", 0), 0u) << said;
  EXPECT_FALSE(gif.IsOpen());
  EXPECT_EQ(gif.AddFrame(pixel.data(), {}, 1), "GIF not open");
  ASSERT_EQ(gif.Open("anim.gif", 1, 1), "");
  ASSERT_EQ(gif.Close(), "");
  EXPECT_EQ(gif.AddFrame(pixel.data(), {}, 1), "GIF not open");
  EXPECT_FALSE(std::filesystem::exists("no"));
}

}  // namespace
