// SPDX-License-Identifier: GPL-2.0-or-later
// gfxtool and the sheet writer behind it: sheets that load back exactly, and the refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/program.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "gfx/sprite_format.h"
#include "imageio/png_file.h"
#include "imageio/sprite_sheet_writer.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::kAddressSanitizer;
using testing_support::ReadFile;
using testing_support::ScratchDir;

imageio::SpriteImage Sprite(int width, int height, uint8_t first = 1) {
  imageio::SpriteImage s{width, height, {}};
  for (int i = 0; i < width * height; ++i) s.pixels.push_back(static_cast<uint8_t>(first + i));
  return s;
}

// Loads file.gfx with the menu's own loader and returns each sprite as it would be drawn.
std::vector<imageio::SpriteImage> LoadBack(const std::string& name) {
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

void ExpectSameSprites(const std::vector<imageio::SpriteImage>& got,
                       const std::vector<imageio::SpriteImage>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].width, want[i].width) << "sprite " << i + 1;
    EXPECT_EQ(got[i].height, want[i].height) << "sprite " << i + 1;
    EXPECT_EQ(got[i].pixels, want[i].pixels) << "sprite " << i + 1;
  }
}

void WriteSheet(const std::string& path, const std::vector<uint8_t>& bytes) {
  testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

class SheetWriter : public testing::Test {
 protected:
  void TearDown() override { frontend::ResetToProgramStart(); }
  ScratchDir dir_;
};

TEST_F(SheetWriter, HeaderAndPaddedRecords) {
  std::vector<uint8_t> file;
  ASSERT_EQ(imageio::EncodeSpriteSheet({Sprite(3, 3, 1), Sprite(1, 1, 9)}, file), "");
  const std::vector<uint8_t> expected = {0xFD, 0, 0, 0, 0, 20, 0,  // length 20
                                         24,   0, 3, 0, 1, 2,  3, 4, 5, 6,
                                         7,    8, 9, 0, 8, 0,  1, 0, 9, 0};
  EXPECT_EQ(file, expected);
}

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

TEST_F(SheetWriter, RefusesWhatTheLoaderCouldNotTake) {
  struct Case {
    std::vector<imageio::SpriteImage> sprites;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {{}, "at least one"},
      {{Sprite(1, 32764)}, "32,767"},                                  // 32,768 bytes
      {{Sprite(2, 16381), Sprite(3, 10921), Sprite(1, 1)}, "65,534"},  // 65,540 bytes
      {std::vector<imageio::SpriteImage>(1001, Sprite(1, 1)), "1,000"},
      {{Sprite(4096, 1)}, "4,095"},
      {{imageio::SpriteImage{0, 5, {}}}, "empty"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file;
    EXPECT_NE(imageio::EncodeSpriteSheet(c.sprites, file).find(c.message_part), std::string::npos)
        << c.message_part;
  }
}

// The tool, run as a program.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun Gfxtool(const std::string& args) {
  const std::string command =
      std::string(RUNVQ_BIN_DIR) + "/gfxtool " + args + " >tool.out 2>tool.err";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("tool.out"), ReadFile("tool.err")};
}

void WritePng(const std::string& path, const imageio::SpriteImage& s) {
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
  const ToolRun named = Gfxtool("list \"$(printf 'a\\033[2Jb.gfx')\"");
  EXPECT_EQ(named.status, 2);
  EXPECT_NE(named.err.find("cannot read a\\x1B[2Jb.gfx: No such file"), std::string::npos)
      << named.err;
  EXPECT_EQ(named.err.find('\x1B'), std::string::npos);
  // Five of the big ones fit.
  EXPECT_EQ(Gfxtool("pack out.gfx big.png big.png big.png big.png big.png").status, 0);
}

}  // namespace

namespace {

// The shell's order of the unpacked files is sprite order, at the most sprites a sheet holds.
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
  ASSERT_EQ(Gfxtool("pack again.gfx d/*.png").status, 0);
  EXPECT_EQ(ReadFile("again.gfx"), ReadFile("many.gfx"));
}

// A PNG chunk: length, type, data, CRC.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string out;
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((data.size() >> shift) & 0xFF);
  const std::string body = type + data;
  const uLong crc =
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  out += body;
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((crc >> shift) & 0xFF);
  return out;
}

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// An indexed PNG whose header claims width x height, with a palette and one byte of IDAT.
std::string ClaimingPng(uint32_t width, uint32_t height) {
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x03\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("PLTE", std::string(3, '\0')) + Chunk("IDAT", std::string(1, '\x78')) +
         Chunk("IEND", "");
}

// Sizes are refused from the header, before the pixels take memory; a damaged file gives a
// message (and, in the sanitizer build, nothing leaked on libpng's way out).
TEST_F(Tool, PngHeadersAndDamageAreRefusedWithStatusTwo) {
  testing_support::WriteFile("huge.png", ClaimingPng(100000, 100000));
  testing_support::WriteFile("wide.png", ClaimingPng(4096, 1));
  testing_support::WriteFile("tall.png", ClaimingPng(1, 32764));
  WritePng("good.png", Sprite(40, 40));
  const std::string good = ReadFile("good.png");
  testing_support::WriteFile("cut.png", good.substr(0, good.size() - 30));
  // A byte of the compressed pixels, 8 before the IDAT chunk's CRC: libpng fails while reading
  // the rows, the deepest point its longjmp leaves from.
  std::string flipped = good;
  const size_t in_pixels = good.size() - 12 - 4 - 8;
  flipped[in_pixels] = static_cast<char>(flipped[in_pixels] ^ 0x55);
  testing_support::WriteFile("flipped.png", flipped);
  // A memory limit set by the shell, as a user's would be; the sanitizer's own reservations do
  // not fit under one.
  const std::string limit = kAddressSanitizer ? "" : "ulimit -v 400000; ";
  struct Case {
    const char* png;
    const char* said;
  };
  for (const Case& c : {Case{"huge.png", "100000 x 100000"}, Case{"wide.png", "4096 x 1"},
                        Case{"tall.png", "1 x 32764"}, Case{"cut.png", "damaged"},
                        Case{"flipped.png", "damaged"}}) {
    SCOPED_TRACE(c.png);
    const std::string command = limit + "exec '" + std::string(RUNVQ_BIN_DIR) +
                                "/gfxtool' pack out.gfx " + c.png + " >tool.out 2>tool.err";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    EXPECT_NE(ReadFile("tool.err").find(c.said), std::string::npos) << ReadFile("tool.err");
    EXPECT_FALSE(std::filesystem::exists("out.gfx"));
  }
}

// A palette of 256 different colours, so that every colour names one entry.
std::string DistinctPalette() {
  std::string pal;
  for (int k = 0; k < 256; ++k) {
    pal += static_cast<char>(k & 63);
    pal += static_cast<char>((k >> 6) * 21);
    pal += static_cast<char>(63 - (k & 63));
  }
  return pal;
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
  EXPECT_NE(run.err.find("warning: coloured/sprite0001.png: its palette is not the grey levels"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile("a.gfx"), ReadFile("logo.gfx"));
  EXPECT_EQ(ReadFile("b.gfx"), ReadFile("logo.gfx"));
}

}  // namespace

namespace {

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
// is bad usage and the picture it names stays. A sheet already there is replaced.
TEST_F(Tool, AnOutputNeverReplacesAnInputOrAnotherKindOfFile) {
  std::filesystem::create_directory("w");
  WritePng("w/title.png", Sprite(2, 2));
  WritePng("w/emblem.png", Sprite(1, 1));
  testing_support::WriteFile("w/notes.gfx", "my notes\n");
  std::filesystem::create_symlink("title.png", "w/title.gfx");
  std::filesystem::create_directory("w/u");
  testing_support::WriteFile("w/u/sprite0001.png", "not a picture");
  std::vector<uint8_t> sheet;
  ASSERT_EQ(imageio::EncodeSpriteSheet({Sprite(1, 1)}, sheet), "");
  WriteSheet("w/old.gfx", sheet);
  const auto before = recorder_child::Snapshot("w");
  const auto before_u = recorder_child::Snapshot("w/u");
  struct Case {
    const char* args;
    const char* said;
  };
  for (const Case& c :
       {Case{"pack w/title.png w/emblem.png", "ends in .gfx, not 'w/title.png'"},
        Case{"pack w/notes.gfx w/emblem.png", "w/notes.gfx is there and is not a sprite sheet"},
        Case{"pack w/title.gfx w/emblem.png w/title.png", "the input w/title.png"},
        Case{"unpack w/old.gfx w/u", "w/u/sprite0001.png is there and is not a PNG"}}) {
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
