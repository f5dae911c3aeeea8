// SPDX-License-Identifier: GPL-2.0-or-later
// paltool run as a program: the two layouts, the swatch, the listing and its refusals.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "palette/palette.h"
#include "pc/dac_colour.h"
#include "pc/machine.h"
#include "tests/apps/paltool_fixture.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

using namespace paltool_test;

// The bytes count 0 to 63 over and over. As 64 is no multiple of 3, red, green and blue each run
// through all 64 levels: entry 0 is 0, 1, 2 and entry 21 is 63, 0, 1.
TEST_F(PaltoolTest, RgbToPalAndBackIsTheSameFile) {
  std::string rgb(768, '\0');
  for (size_t n = 0; n < rgb.size(); ++n) rgb[n] = static_cast<char>(n % 64);
  WriteFile("in.rgb", rgb);

  ASSERT_EQ(RunPaltool("convert in.rgb out.pal --from rgb --to pal").status, 0);
  const std::string pal = ReadFile("out.pal");
  ASSERT_EQ(pal.size(), 1024u);
  for (size_t k = 0; k < 256; ++k) {
    // Entry 1 must be 3, 4, 5, 0. The zero is added as a char, since a "\0" literal would append
    // nothing.
    EXPECT_EQ(pal.substr(4 * k, 4), rgb.substr(3 * k, 3) + '\0') << k;
  }

  // The options come in the other order here, so the parser may not depend on their positions.
  ASSERT_EQ(RunPaltool("convert out.pal back.rgb --to rgb --from pal").status, 0);
  EXPECT_EQ(ReadFile("back.rgb"), rgb);
}

// The tool gives the bytes the library's loader hands to the adapter.
TEST_F(PaltoolTest, PalToRgbMatchesWhatLoadPalFileWrites) {
  WriteFile("records.Pal", Records(Counting(768, 7)));
  ASSERT_EQ(RunPaltool("convert records.Pal out.rgb --from pal --to rgb").status, 0);

  testing_support::TestMachine test_machine;
  // Logging goes on before the load, because the log is read afterwards for what the load wrote.
  test_machine.machine.LogPorts(true);
  std::string name = "records.Pal";
  palette::LoadPalFile(name);
  std::string written;
  for (const auto& a : test_machine.machine.PortLog()) {
    // Only writes to the data port count, 256 entries of three components. A record's fourth byte
    // reaching the port would push the total past 768.
    if (a.port == pc::kDacDataPort) written.push_back(static_cast<char>(a.value));
  }
  ASSERT_EQ(written.size(), 768u);
  EXPECT_EQ(ReadFile("out.rgb"), written);
  // Counting gives the same bytes for the same seed, so this ties both results to the source.
  // Without it the tool and the loader could agree on wrong bytes.
  EXPECT_EQ(written, Counting(768, 7));
}

// Components are 6-bit: convert and swatch refuse others, naming the first; show lists them as
// the loader takes them, with a warning.
TEST_F(PaltoolTest, ComponentsOutsideSixBitsAreRefused) {
  std::string rgb = Counting(768, 9);
  // Byte 22, the green of entry 7, gets the first value past the range. Counting masks its bytes
  // to 63, so this is the only component to refuse.
  rgb[3 * 7 + 1] = 64;
  WriteFile("high.rgb", rgb);
  std::string records = Records(Counting(768, 9));
  // As a little-endian signed 32-bit number the record is -65531. Its remainder by 256 is -251,
  // and dividing by 256 towards zero gives -255. The length is passed because the bytes contain a
  // zero.
  records.replace(4 * 2, 4, "\x05\x00\xFF\xFF", 4);  // negative: red -251, green -255
  WriteFile("negative.pal", records);
  // The output already exists as a sound palette, so the refusal can only come from the input, and
  // any write to it would show.
  WriteFile("old.pal", Records(Counting(768, 1)));
  struct Case {
    const char* args;
    const char* said;
  };
  for (const Case& c : {Case{"convert high.rgb old.pal --to pal",
                             "high.rgb: entry 7 has green 64, outside 0 to 63"},
                        Case{"swatch high.rgb grid.png", "high.rgb: entry 7 has green 64"},
                        Case{"convert negative.pal old.pal --to pal --from pal",
                             "negative.pal: entry 2 has red -251, outside 0 to 63"}}) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunPaltool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile("old.pal"), Records(Counting(768, 1)));
    EXPECT_FALSE(std::filesystem::exists("grid.png"));
  }
  const ToolRun show = RunPaltool("show high.rgb");
  EXPECT_EQ(show.status, 0);
  EXPECT_NE(show.err.find("warning: high.rgb: entry 7 has green 64"), std::string::npos)
      << show.err;
  // The leading newline ties the 7 to the start of a row, so a 7 among the components cannot
  // match.
  EXPECT_NE(show.out.find("\n    7 "), std::string::npos);
}

TEST_F(PaltoolTest, SwatchIsA16By16GridOfTheExpandedColours) {
  const std::string rgb = Counting(768, 3);
  WriteFile("in.rgb", rgb);
  ASSERT_EQ(RunPaltool("swatch in.rgb grid.png").status, 0);

  imageio::IndexedImage image;
  ASSERT_EQ(imageio::ReadIndexedPng("grid.png", image), "");
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 256);
  struct Probe {
    int x, y, entry;
  };
  // Each entry fills a cell of 16 by 16 pixels, numbered along the rows: entry = y / 16 * 16 + x /
  // 16. Pixel (40, 200) is in column 2 of row 12, which gives 194. The first two probes are
  // opposite corners of one cell.
  for (const Probe& p : {Probe{0, 0, 0}, Probe{15, 15, 0}, Probe{16, 0, 1}, Probe{255, 0, 15},
                         Probe{0, 16, 16}, Probe{40, 200, 194}, Probe{255, 255, 255}}) {
    EXPECT_EQ(image.pixels[static_cast<size_t>(p.y * 256 + p.x)], p.entry) << p.x << "," << p.y;
  }
  ASSERT_EQ(image.palette.size(), 256u);
  // The probes compare indices only, so a wrong colour would pass them; the palette is checked on
  // its own.
  for (size_t k = 0; k < 256; ++k) {
    auto component = [&](size_t c) {
      return pc::DacLevelTo8Bit(static_cast<uint8_t>(rgb[3 * k + c]));
    };
    EXPECT_EQ(image.palette[k], (imageio::Rgb{component(0), component(1), component(2)})) << k;
  }
}

TEST_F(PaltoolTest, ShowListsEveryEntry) {
  std::string records(1024, '\0');
  // The negative components -251, -255 and 0 are listed as their low bytes: 5, 1 and 0.
  records.replace(4 * 2, 4, "\x05\x00\xFF\xFF", 4);
  records.replace(4 * 255, 4, "\x3F\x20\x01\x00", 4);
  WriteFile("in.Pal", records);
  ToolRun run = RunPaltool("show in.Pal --from pal");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n    2   5     1    0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  255  63    32    1\n"), std::string::npos) << run.out;
  // One line for each of the 256 entries and one more.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 257);
}

TEST_F(PaltoolTest, BadUsageAndBadFilesExitWith2) {
  // Every component is 1, within six bits, so no case is refused for its values.
  WriteFile("good.rgb", std::string(768, '\x01'));
  WriteFile("good.pal", std::string(1024, '\x01'));
  WriteFile("short.rgb", std::string(500, '\x01'));
  const char* cases[] = {
      "",
      "frob good.rgb",
      "convert good.rgb out.pal --from rgb",
      "convert good.rgb out.pal --from rgb --to png",
      "convert good.rgb --from rgb --to pal",
      "convert missing.rgb out.pal --from rgb --to pal",
      "convert good.pal out.pal --from rgb --to pal",
      "convert short.rgb out.pal --from rgb --to pal",
      "convert good.rgb out.rgb --from pal --to rgb",
      "show good.rgb good.pal",
      "show good.rgb --to pal",
      "swatch good.rgb",
      "swatch good.pal grid.png --from rgb",
      "show good.rgb --size 3",
      "show short.rgb",  // neither layout's size
      "show .",          // a folder
      "show good.rgb --from ''",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    ToolRun run = RunPaltool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("paltool: "), std::string::npos);
    EXPECT_TRUE(run.out.empty());
    // This runs after each case, so a file left behind is reported under the arguments that made
    // it.
    EXPECT_FALSE(std::filesystem::exists("out.pal") || std::filesystem::exists("out.rgb") ||
                 std::filesystem::exists("grid.png"));
  }
}

// Without --from the size tells the layout.
TEST_F(PaltoolTest, LayoutFromTheSize) {
  const std::string rgb = Counting(768, 5);
  WriteFile("in.rgb", rgb);
  ASSERT_EQ(RunPaltool("convert in.rgb out.pal --to pal").status, 0);
  ASSERT_EQ(RunPaltool("convert out.pal back.rgb --to rgb").status, 0);
  EXPECT_EQ(ReadFile("back.rgb"), rgb);
  // The layout found from the size must list the same as the one stated.
  EXPECT_EQ(RunPaltool("show out.pal").out, RunPaltool("show in.rgb --from rgb").out);
  ASSERT_EQ(RunPaltool("swatch out.pal a.png").status, 0);
  ASSERT_EQ(RunPaltool("swatch in.rgb b.png").status, 0);
  // Two separate runs are compared byte for byte, so the PNG may hold nothing that varies with the
  // run or the input's name.
  EXPECT_EQ(ReadFile("a.png"), ReadFile("b.png"));
}

TEST_F(PaltoolTest, HelpAndOutputFailures) {
  ToolRun help = RunPaltool("--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(help.out.rfind("usage: paltool convert", 0), 0u);

  // A failed write exits with 1, while bad usage and bad input exit with 2.
  ExpectOutputRefused("nodir/out.pal", 1,
                      "cannot write " + testing_support::ShownPath("nodir/out.pal") +
                          ": its folder does not exist");
}

// An output never takes the input's place nor that of a file of another kind; a palette or PNG
// already there is replaced.
TEST_F(PaltoolTest, AnOutputNeverReplacesTheInputOrAnotherKindOfFile) {
  const std::string rgb = Counting(768, 4);
  WriteFile("in.rgb", rgb);
  WriteFile("notes.txt", "my notes\n");
  // The ./in.rgb case names the input by another spelling, which comparing the two arguments as
  // text would miss.
  for (const char* args :
       {"convert in.rgb in.rgb --to pal", "convert in.rgb ./in.rgb --to pal",
        "swatch in.rgb in.rgb", "convert in.rgb notes.txt --to pal", "swatch in.rgb notes.txt"}) {
    SCOPED_TRACE(args);
    const ToolRun run = RunPaltool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: paltool"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile("in.rgb"), rgb);
    EXPECT_EQ(ReadFile("notes.txt"), "my notes\n");
  }
  // 1,024 bytes is a palette's size, so this file may be replaced, unlike the notes.
  WriteFile("old.pal", std::string(1024, '\0'));
  ASSERT_EQ(RunPaltool("convert in.rgb old.pal --to pal").status, 0);
  EXPECT_EQ(ReadFile("old.pal"), Records(rgb));
  ASSERT_EQ(RunPaltool("swatch in.rgb grid.png").status, 0);
  // The PNG from the run before is the existing file here, so the order of the two runs matters.
  ASSERT_EQ(RunPaltool("swatch old.pal grid.png").status, 0);
}
