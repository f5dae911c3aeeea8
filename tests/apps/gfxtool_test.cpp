// SPDX-License-Identifier: GPL-2.0-or-later
// gfxtool and the sheet writer behind it: sheets that the menu loads back exactly, and the
// refusals.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "gfx/sprite_format.h"
#include "tests/apps/gfxtool_fixture.h"
#include "tests/support/run_recorder.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

using namespace gfxtool_test;
using testing_support::ReadFile;

class SheetWriter : public testing::Test {
 protected:
  void TearDown() override { frontend::ResetToProgramStart(); }
  ScratchDir dir_;
};

// Sheets at the limits load back as written: the largest record, the largest data, the most
// sprites and the widest sprite.
TEST_F(SheetWriter, SheetsAtTheLimitsLoadBackExactly) {
  const std::vector<std::vector<imageio::SpriteImage>> sheets = {
      {Sprite(3, 10921), Sprite(1, 1)},                          // 32,767-byte record
      {Sprite(2, 16381), Sprite(3, 10921)},                      // 65,534 data bytes
      std::vector<imageio::SpriteImage>(1000, Sprite(1, 1, 5)),  // 1,000 sprites
      {Sprite(4095, 1), Sprite(2, 2)},                           // 4,095 pixels wide
  };
  for (const auto& sprites : sheets) {
    std::vector<uint8_t> file;
    ASSERT_EQ(imageio::EncodeSpriteSheet(sprites, file), "");
    WriteSheet("sheet.gfx", file);
    ExpectSameSprites(LoadBack("sheet"), sprites);
  }
}

TEST_F(Tool, PackListUnpackRoundTrip) {
  const std::vector<imageio::SpriteImage> sprites = {Sprite(3, 2, 1), Sprite(1, 1, 200),
                                                     Sprite(5, 3, 0)};
  WritePng("a.png", sprites[0]);
  WritePng("b.png", sprites[1]);
  WritePng("c.png", sprites[2]);
  ASSERT_EQ(Gfxtool("pack logo.gfx a.png b.png c.png").status, 0);
  ExpectSameSprites(LoadBack("logo"), sprites);

  const ToolRun list = Gfxtool("list logo.gfx");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "sprite  position  width  height\n"
            "     1         1      3       2\n"
            "     2         6      1       1\n"
            "     3         9      5       3\n");

  std::string palette(768, '\0');
  for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<char>((i * 7) % 64);
  testing_support::WriteFile("pal.pal", palette);
  ASSERT_EQ(Gfxtool("unpack logo.gfx out --palette pal.pal").status, 0);
  for (size_t k = 0; k < sprites.size(); ++k) {
    imageio::IndexedImage image;
    const std::string name = "out/sprite000" + std::to_string(k + 1) + ".png";
    ASSERT_EQ(imageio::ReadIndexedPng(name, image), "") << name;
    EXPECT_EQ(image.alpha, std::vector<uint8_t>{0}) << "index 0 transparent";
    EXPECT_EQ(image.width, sprites[k].width);
    EXPECT_EQ(image.height, sprites[k].height);
    EXPECT_EQ(image.pixels, sprites[k].pixels);
    // The palette repeats every 64 entries: each entry still gets a colour of its own, one
    // that rounds to its own six-bit values.
    ASSERT_EQ(image.palette.size(), 256u);
    std::set<std::tuple<int, int, int>> colours;
    for (size_t e = 0; e < 256; ++e) {
      const imageio::Rgb c = image.palette[e];
      colours.insert({c.r, c.g, c.b});
      auto six = [](uint8_t v) { return (v * 63 + 127) / 255; };
      EXPECT_EQ(six(c.r), palette[3 * e]) << e;
      EXPECT_EQ(six(c.g), palette[3 * e + 1]) << e;
      EXPECT_EQ(six(c.b), palette[3 * e + 2]) << e;
    }
    EXPECT_EQ(colours.size(), 256u);
  }
  // Unpacked PNGs pack into the same file again.
  ASSERT_EQ(
      Gfxtool("pack again.gfx out/sprite0001.png out/sprite0002.png out/sprite0003.png").status, 0);
  EXPECT_EQ(ReadFile("again.gfx"), ReadFile("logo.gfx"));
}

void WriteRgbPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_RGB;
  const std::vector<uint8_t> pixels(12, 128);
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

TEST_F(Tool, RefusalsExitWithStatusTwoAndSayWhy) {
  WriteRgbPng("rgb.png");
  WritePng("huge.png", Sprite(200, 164));  // 32,804 bytes
  WritePng("big.png", Sprite(100, 120));   // 12,004 bytes; six of them pass 65,534
  WritePng("dot.png", Sprite(1, 1));
  std::string thousand_and_one;
  for (int i = 0; i < 1001; ++i) thousand_and_one += " dot.png";
  struct Case {
    std::string args;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"pack out.gfx rgb.png", "not an indexed"},
      {"pack out.gfx huge.png", "32,767"},
      {"pack out.gfx big.png big.png big.png big.png big.png big.png", "65,534"},
      {"pack out.gfx" + thousand_and_one, "1,000"},
      {"pack out.gfx missing.png", "missing.png"},
      {"pack out.gfx", "usage"},
      {"list", "usage"},
      {"list nothing.gfx", "cannot read nothing.gfx: No such file"},
      {"list .gfx", "a sprite sheet's name ends in .gfx"},
      {"frobnicate", "usage"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Gfxtool(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists("out.gfx")) << c.args;
  }
  // A name is shown safely: its escape sequence cannot clear the terminal.
  const ToolRun named = Gfxtool("list 'a\x1B[2Jb.gfx'");
  EXPECT_EQ(named.status, 2);
  EXPECT_NE(named.err.find("cannot read a\\x1B[2Jb.gfx: No such file"), std::string::npos)
      << named.err;
  EXPECT_EQ(named.err.find('\x1B'), std::string::npos);
  // Five of the big ones fit.
  EXPECT_EQ(Gfxtool("pack out.gfx big.png big.png big.png big.png big.png").status, 0);
}

// The unpacked files in the order of their names (a shell's d/*.png) are in sprite order, at the
// most sprites a sheet holds.
TEST_F(Tool, UnpackedNamesSortInSpriteOrder) {
  std::vector<imageio::SpriteImage> sprites;
  for (int k = 0; k < gfx::kMaxSheetSprites; ++k) {
    sprites.push_back(imageio::SpriteImage{1, 1, {static_cast<uint8_t>(k % 255 + 1)}});
  }
  sprites[9].width = 2;  // sprites 10, 100 and 1,000 differ in size from their neighbours
  sprites[9].pixels.push_back(7);
  sprites[99].height = 2;
  sprites[99].pixels.push_back(8);
  sprites[999].width = 3;
  sprites[999].pixels.assign(3, 9);
  std::vector<uint8_t> file;
  ASSERT_EQ(imageio::EncodeSpriteSheet(sprites, file), "");
  WriteSheet("many.gfx", file);
  ASSERT_EQ(Gfxtool("unpack many.gfx d").status, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("d")) {
    names.push_back("d/" + entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string pack = "pack again.gfx";
  for (const std::string& name : names) pack += " " + name;
  ASSERT_EQ(Gfxtool(pack).status, 0);
  EXPECT_EQ(ReadFile("again.gfx"), ReadFile("many.gfx"));
}

// Sizes are refused from the header and a damaged file gives a message (and, in the sanitizer
// build, nothing leaked on libpng's way out).
TEST_F(Tool, PngHeadersAndDamageAreRefusedWithStatusTwo) {
  WriteClaimingPngs();
  WritePng("good.png", Sprite(40, 40));
  const std::string good = ReadFile("good.png");
  testing_support::WriteFile("cut.png", good.substr(0, good.size() - 30));
  // A byte of the compressed pixels, 8 before the IDAT chunk's CRC: libpng fails while reading
  // the rows, the deepest point its longjmp leaves from.
  std::string flipped = good;
  const size_t in_pixels = good.size() - 12 - 4 - 8;
  flipped[in_pixels] = static_cast<char>(flipped[in_pixels] ^ 0x55);
  testing_support::WriteFile("flipped.png", flipped);
  std::vector<PngRefusal> cases(std::begin(kClaimedSizes), std::end(kClaimedSizes));
  cases.push_back({"cut.png", "damaged"});
  cases.push_back({"flipped.png", "damaged"});
  for (const PngRefusal& c : cases) {
    SCOPED_TRACE(c.png);
    const ToolRun run = Gfxtool(std::string("pack out.gfx ") + c.png);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("out.gfx"));
  }
}

// Without --palette the indices are kept; a palette other than the grey levels unpack writes
// gets a warning, since its colours may not be the game's.
TEST_F(Tool, WithoutPaletteWarnsOfAPaletteThatIsNotTheGreyLevels) {
  testing_support::WriteFile("game.pal", DistinctPalette());
  std::vector<uint8_t> file;
  ASSERT_EQ(imageio::EncodeSpriteSheet({Sprite(4, 3, 1)}, file), "");
  WriteSheet("logo.gfx", file);
  ASSERT_EQ(Gfxtool("unpack logo.gfx grey").status, 0);
  ASSERT_EQ(Gfxtool("unpack logo.gfx coloured --palette game.pal").status, 0);
  ToolRun run = Gfxtool("pack a.gfx grey/sprite0001.png");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  run = Gfxtool("pack b.gfx coloured/sprite0001.png");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("warning: " + testing_support::ShownPath("coloured/sprite0001.png") +
                         ": its palette is not the grey levels"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile("a.gfx"), ReadFile("logo.gfx"));
  EXPECT_EQ(ReadFile("b.gfx"), ReadFile("logo.gfx"));
}

// An indexed PNG of 2 x 1 pixels, indices 1 and 9, whose palette has 4 entries: entries 1 to 4
// of DistinctPalette.
std::string PixelPastItsPalette() {
  std::string plte;
  const auto game =
      imageio::ExpandDacPalette(reinterpret_cast<const uint8_t*>(DistinctPalette().data()));
  for (size_t k = 1; k <= 4; ++k) {
    plte += static_cast<char>(game[k].r);
    plte += static_cast<char>(game[k].g);
    plte += static_cast<char>(game[k].b);
  }
  const std::string ihdr = Be32(2) + Be32(1) + std::string("\x08\x03\x00\x00\x00", 5);
  const std::string raw("\x00\x01\x09", 3);  // filter byte, two indices
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string idat(size, '\0');
  compress(reinterpret_cast<Bytef*>(idat.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
           static_cast<uLong>(raw.size()));
  idat.resize(size);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("PLTE", plte) +
         Chunk("IDAT", idat) + Chunk("IEND", "");
}

TEST_F(Tool, AnIndexPastThePngsPaletteWarnsOrFailsWithExact) {
  testing_support::WriteFile("past.png", PixelPastItsPalette());
  testing_support::WriteFile("game.pal", DistinctPalette());
  ToolRun run = Gfxtool("pack kept.gfx past.png");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("past.png: 1 pixels have indices past the 4 entries of its palette, kept "
                         "as they are (first: pixel (1, 0), index 9)"),
            std::string::npos)
      << run.err;
  run = Gfxtool("pack mapped.gfx past.png --palette game.pal");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("past.png: 1 pixels have indices past its palette and were taken as "
                         "black (first: pixel (1, 0) has index 9, past the 4 entries"),
            std::string::npos)
      << run.err;
  run = Gfxtool("pack exact.gfx past.png --palette game.pal --exact");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("past.png: pixel (1, 0) has index 9, past the 4 entries of its palette"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists("exact.gfx"));
}

// --palette takes the 768-byte layout of 6-bit values; the 1,024-byte one is named, with the
// command that converts it.
TEST_F(Tool, APaletteOfTheOtherLayoutOrPastSixBitsIsRefused) {
  WritePng("dot.png", Sprite(1, 1));
  testing_support::WriteFile("records.Pal", std::string(1024, '\0'));
  std::string high = DistinctPalette();
  high[3 * 9 + 2] = 64;
  testing_support::WriteFile("high.pal", high);
  ToolRun run = Gfxtool("pack out.gfx dot.png --palette records.Pal");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("records.Pal: 1,024 bytes, the record layout"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("paltool convert records.Pal OUT.pal --to rgb"), std::string::npos)
      << run.err;
  run = Gfxtool("unpack any.gfx d --palette high.pal");
  EXPECT_EQ(run.status, 2);
  run = Gfxtool("pack out.gfx dot.png --palette high.pal");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("high.pal: entry 9 has blue 64, outside 0 to 63"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists("out.gfx"));
}

// An output never takes an input's place nor that of a file of another kind: a forgotten OUT
// is bad usage and the picture it names stays. A sheet already there is replaced. (An output
// that is a link to an input is a POSIX case.)
TEST_F(Tool, AnOutputNeverReplacesAnInputOrAnotherKindOfFile) {
  std::filesystem::create_directory("w");
  WritePng("w/title.png", Sprite(2, 2));
  WritePng("w/emblem.png", Sprite(1, 1));
  testing_support::WriteFile("w/notes.gfx", "my notes\n");
  std::filesystem::create_directory("w/u");
  testing_support::WriteFile("w/u/sprite0001.png", "not a picture");
  std::vector<uint8_t> sheet;
  ASSERT_EQ(imageio::EncodeSpriteSheet({Sprite(1, 1)}, sheet), "");
  WriteSheet("w/old.gfx", sheet);
  const auto before = recorder_child::Snapshot("w");
  const auto before_u = recorder_child::Snapshot("w/u");
  using testing_support::ShownPath;
  struct Case {
    const char* args;
    std::string said;
  };
  for (const Case& c : {Case{"pack w/title.png w/emblem.png",
                             "ends in .gfx, not '" + ShownPath("w/title.png") + "'"},
                        Case{"pack w/notes.gfx w/emblem.png",
                             ShownPath("w/notes.gfx") + " is there and is not a sprite sheet"},
                        Case{"unpack w/old.gfx w/u",
                             ShownPath("w/u/sprite0001.png") + " is there and is not a PNG"}}) {
    SCOPED_TRACE(c.args);
    const ToolRun run = Gfxtool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(recorder_child::Snapshot("w") == before) << "a file in w changed";
    EXPECT_TRUE(recorder_child::Snapshot("w/u") == before_u) << "a file in w/u changed";
  }
  EXPECT_EQ(Gfxtool("pack w/old.gfx w/title.png").status, 0);
  EXPECT_EQ(LoadBack("w/old")[0].width, 2);
}

}  // namespace
