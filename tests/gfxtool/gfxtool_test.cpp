// gfxtool and the sheet writer behind it: sheets that load back exactly, and the refusals.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "imageio/png_file.h"
#include "imageio/sprite_sheet_writer.h"
#include "tests/support/test_support.h"

namespace {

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
  void TearDown() override { frontend::state = {}; }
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
  void TearDown() override { frontend::state = {}; }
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
  const auto expanded = imageio::ExpandDacPalette(reinterpret_cast<const uint8_t*>(palette.data()));
  for (size_t k = 0; k < sprites.size(); ++k) {
    imageio::IndexedImage image;
    const std::string name = "out/sprite00" + std::to_string(k + 1) + ".png";
    ASSERT_EQ(imageio::ReadIndexedPng(name, image), "") << name;
    EXPECT_EQ(image.width, sprites[k].width);
    EXPECT_EQ(image.height, sprites[k].height);
    EXPECT_EQ(image.pixels, sprites[k].pixels);
    ASSERT_GE(image.palette.size(), 201u);
    EXPECT_EQ(image.palette[200], expanded[200]);
  }
  // Unpacked PNGs pack into the same file again.
  ASSERT_EQ(Gfxtool("pack again.gfx out/sprite001.png out/sprite002.png out/sprite003.png").status,
            0);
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
      {"list nothing.gfx", "File not found"},
      {"frobnicate", "usage"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Gfxtool(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists("out.gfx")) << c.args;
  }
  // Five of the big ones fit.
  EXPECT_EQ(Gfxtool("pack out.gfx big.png big.png big.png big.png big.png").status, 0);
}

}  // namespace
