// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder's picture files: the 320 x 200 indexed picture by default, and with --scale N the
// window's sharp scaling at N x 320 by N x 240, as PNG and as GIF.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "scale/sharp_scaler.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::WriteFile;

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

RgbPicture ReadRgbPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbPicture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return picture;
  picture = {static_cast<int>(image.width), static_cast<int>(image.height), std::move(rgb)};
  return picture;
}

// The scaler's picture of a dumped retrace, as R, G, B bytes.
std::vector<uint8_t> Scaled(const recorder_child::Dump& d, int width, int height) {
  scale::SharpScaler scaler;
  scaler.SetOutputSize(width, height);
  std::vector<uint32_t> words(static_cast<size_t>(width) * height);
  scaler.Scale(d.screen.data(), d.dac.data(), scale::ChannelOrder::kXrgb, words.data(), width * 4);
  std::vector<uint8_t> rgb;
  for (uint32_t w : words) {
    rgb.insert(rgb.end(), {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                           static_cast<uint8_t>(w)});
  }
  return rgb;
}

class ScaledFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.path() / "logo.gfx",
              testing_support::SheetFile({16, 2, 0xFAFA, 0xFAFA, 16, 2, 0xFBFB, 0xFBFB}));
    // Sixty-four colours (green through its levels): few enough that a GIF frame's table holds
    // every unblended colour exactly.
    std::string pal;
    for (int k = 0; k < 256; ++k) pal += {static_cast<char>(63), static_cast<char>(k % 64), '\x20'};
    WriteFile(dir_.path() / "Pal1.Pal", pal);
    WriteFile(dir_.path() / "vq.cfg", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
  }
  testing_support::ScratchDir dir_;
};

// Retrace 3 is the menu at rest: stars, frame, text and both sprites.
TEST_F(ScaledFrames, PngIsTheIndexedPictureByDefaultAndTheScalersPictureWithScale) {
  struct Case {
    std::vector<std::string> scale;
    int width, height;
  };
  for (const Case& c :
       {Case{{}, 320, 200}, Case{{"--scale", "1"}, 320, 240}, Case{{"--scale", "3"}, 960, 720}}) {
    SCOPED_TRACE(c.width);
    std::vector<std::string> args = {"--frames", "3", "--dump", "d", "--png", "p"};
    args.insert(args.end(), c.scale.begin(), c.scale.end());
    auto r = recorder_child::RunRecorder(dir_.path(), args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const recorder_child::Dump d = recorder_child::LoadDump(dir_.path() / "d", 3);
    ASSERT_TRUE(d.valid);
    const std::string png = (dir_.path() / "p" / "000003.png").string();
    if (c.scale.empty()) {
      imageio::IndexedImage image;
      ASSERT_EQ(imageio::ReadIndexedPng(png, image), "");
      EXPECT_EQ(image.width, 320);
      EXPECT_EQ(image.height, 200);
      EXPECT_EQ(image.pixels, d.screen);
      EXPECT_EQ(image.palette, imageio::ExpandDacPalette(d.dac.data()));
    } else {
      const RgbPicture picture = ReadRgbPng(png);
      ASSERT_EQ(picture.width, c.width);
      ASSERT_EQ(picture.height, c.height);
      EXPECT_TRUE(picture.rgb == Scaled(d, c.width, c.height));
    }
    std::filesystem::remove_all(dir_.path() / "p");
  }
}

TEST_F(ScaledFrames, GifIsAtTheScaledSizeWithEveryUnblendedRowExact) {
  auto r = recorder_child::RunRecorder(
      dir_.path(), {"--frames", "3", "--dump", "d", "--gif", "a.gif", "--scale", "2"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  int error = 0;
  GifFileType* gif = DGifOpenFileName((dir_.path() / "a.gif").string().c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 640);
  EXPECT_EQ(gif->SHeight, 480);
  ASSERT_EQ(gif->ImageCount, 2);  // retraces 1 and 3
  const SavedImage& frame = gif->SavedImages[1];
  ASSERT_EQ(frame.ImageDesc.Width, 640);
  ASSERT_EQ(frame.ImageDesc.Height, 480);
  const ColorMapObject* map = frame.ImageDesc.ColorMap;
  ASSERT_NE(map, nullptr);
  const std::vector<uint8_t> expected =
      Scaled(recorder_child::LoadDump(dir_.path() / "d", 3), 640, 480);
  const std::vector<scale::Tap> rows = scale::AxisTaps(200, 480);
  int exact_rows = 0;
  for (int y = 0; y < 480; ++y) {
    if (rows[static_cast<size_t>(y)].weight != 0) continue;
    ++exact_rows;
    for (int x = 0; x < 640; ++x) {
      const GifColorType c = map->Colors[frame.RasterBits[y * 640 + x]];
      const size_t at = static_cast<size_t>(y * 640 + x) * 3;
      ASSERT_EQ(c.Red, expected[at]) << x << "," << y;
      ASSERT_EQ(c.Green, expected[at + 1]) << x << "," << y;
      ASSERT_EQ(c.Blue, expected[at + 2]) << x << "," << y;
    }
  }
  EXPECT_GT(exact_rows, 200);
  DGifCloseFile(gif, &error);
}

TEST_F(ScaledFrames, ScaleOutsideOneToSixteenIsAUsageError) {
  for (const char* bad : {"0", "17", "2x", "-1", ""}) {
    auto r = recorder_child::RunRecorder(dir_.path(), {"--frames", "1", "--scale", bad});
    EXPECT_EQ(r.exit_status, 2) << bad;
    EXPECT_NE(r.err.find("usage: runvq-record"), std::string::npos) << bad;
  }
  auto r = recorder_child::RunRecorder(dir_.path(), {"--scale"});
  EXPECT_EQ(r.exit_status, 2);
}

}  // namespace
