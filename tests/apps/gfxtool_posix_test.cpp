// SPDX-License-Identifier: GPL-2.0-or-later
// gfxtool among what this system has: a memory limit set by the shell, a link in an output's
// place, and the PNGs an editor makes of the unpacked sprites (ImageMagick's convert).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "imageio/png_file.h"
#include "tests/apps/gfxtool_fixture.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace {

using namespace gfxtool_test;
using testing_support::kAddressSanitizer;
using testing_support::ReadFile;

// Under a memory limit set by the shell, as a user's would be, a size the header claims is
// refused before the pixels take memory. The sanitizer's own reservations do not fit under one.
TEST_F(Tool, PngSizesAreRefusedBeforeTheyTakeMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves more than the limit";
  WriteClaimingPngs();
  for (const PngRefusal& c : kClaimedSizes) {
    SCOPED_TRACE(c.png);
    const recorder_child::Outcome run = recorder_child::RunShell(
        std::filesystem::current_path(),
        std::string("ulimit -v 400000; exec \"$BIN/gfxtool\" pack out.gfx ") + c.png);
    EXPECT_EQ(run.exit_status, 2) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("out.gfx"));
  }
}

// A link to an input is that input.
TEST_F(Tool, AnOutputThatLinksToAnInputIsRefused) {
  std::filesystem::create_directory("w");
  WritePng("w/title.png", Sprite(2, 2));
  WritePng("w/emblem.png", Sprite(1, 1));
  std::filesystem::create_symlink("title.png", "w/title.gfx");
  const auto before = recorder_child::Snapshot("w");
  const ToolRun run = Gfxtool("pack w/title.gfx w/emblem.png w/title.png");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the input w/title.png"), std::string::npos) << run.err;
  EXPECT_TRUE(recorder_child::Snapshot("w") == before) << "a file in w changed";
}

// Runs ImageMagick's convert on the files of the scratch folder.
int Convert(const std::string& args) {
  const int raw = std::system(("convert " + args + " 2>convert.err").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class PackWithPalette : public Tool {
 protected:
  void SetUp() override {
    testing_support::WriteFile("game.pal", DistinctPalette());
    // Index 0 (transparent) around a picture of many colours.
    imageio::SpriteImage s{12, 9, std::vector<uint8_t>(12 * 9, 0)};
    for (int y = 1; y < 8; ++y) {
      for (int x = 1; x < 11; ++x)
        s.pixels[static_cast<size_t>(y * 12 + x)] =
            static_cast<uint8_t>(1 + (y * 37 + x * 11) % 255);
    }
    std::vector<uint8_t> file;
    ASSERT_EQ(imageio::EncodeSpriteSheet({s}, file), "");
    WriteSheet("logo.gfx", file);
    ASSERT_EQ(Gfxtool("unpack logo.gfx u --palette game.pal").status, 0);
  }
};

// What an editor makes of the unpacked PNG comes back as the same indices.
TEST_F(PackWithPalette, EditorCopiesComeBackAsTheSameIndices) {
  struct Case {
    const char* name;
    const char* convert;  // options and the output
    bool indexed;
  };
  for (const Case& c : {Case{"RGBA", "-define png:color-type=6 edit.png", false},
                        Case{"indexed, own palette", "PNG8:edit.png", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Convert(std::string("u/sprite0001.png ") + c.convert), 0) << ReadFile("convert.err");
    imageio::PngImage png;
    ASSERT_EQ(imageio::ReadPng("edit.png", png), "");
    ASSERT_EQ(png.indexed, c.indexed) << "not the kind of PNG this case is about";
    const ToolRun run = Gfxtool("pack again.gfx edit.png --palette game.pal");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile("again.gfx"), ReadFile("logo.gfx"));
  }
}

TEST_F(PackWithPalette, AColourOffThePaletteWarnsOrFailsWithExact) {
  ASSERT_EQ(Convert("u/sprite0001.png -define png:color-type=6 -fill '#123457' -draw "
                    "'point 5,3' -draw 'point 6,3' edit.png"),
            0)
      << ReadFile("convert.err");
  ToolRun run = Gfxtool("pack near.gfx edit.png --palette game.pal");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: edit.png: 2 pixels have colours in no entry"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("pixel (5, 3) has colour #123457"), std::string::npos) << run.err;
  // The pixel took the entry nearest its colour.
  const uint8_t got = LoadBack("near")[0].pixels[3 * 12 + 5];
  const auto colours =
      imageio::ExpandDacPalette(reinterpret_cast<const uint8_t*>(DistinctPalette().data()));
  const imageio::Rgb target{0x12, 0x34, 0x57};
  int best = 1;
  auto distance = [](imageio::Rgb a, imageio::Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
  };
  for (int k = 1; k < 256; ++k) {
    if (distance(colours[static_cast<size_t>(k)], target) <
        distance(colours[static_cast<size_t>(best)], target)) {
      best = k;
    }
  }
  EXPECT_EQ(got, best);

  run = Gfxtool("pack exact.gfx edit.png --palette game.pal --exact");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("edit.png: pixel (5, 3) has colour #123457, which is in no entry"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists("exact.gfx"));
}

// A palette that repeats a colour, as the bundled one repeats white: the unpacked sprite,
// edited by an editor that keeps only colours, packs back with every index it had.
TEST_F(Tool, RepeatedPaletteColoursKeepTheirIndices) {
  std::string pal = DistinctPalette();
  for (int k : {1, 2, 3, 4, 5}) pal.replace(static_cast<size_t>(3 * k), 3, "\x3F\x3F\x3F");
  testing_support::WriteFile("white.pal", pal);
  std::vector<uint8_t> file;
  ASSERT_EQ(imageio::EncodeSpriteSheet({imageio::SpriteImage{6, 1, {1, 2, 3, 4, 5, 9}}}, file), "");
  WriteSheet("logo.gfx", file);
  ASSERT_EQ(Gfxtool("unpack logo.gfx u --palette white.pal").status, 0);
  ASSERT_EQ(Convert("u/sprite0001.png -define png:color-type=6 edit.png"), 0)
      << ReadFile("convert.err");
  const ToolRun run = Gfxtool("pack again.gfx edit.png --palette white.pal");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile("again.gfx"), ReadFile("logo.gfx"));
}

}  // namespace
