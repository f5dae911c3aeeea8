// SPDX-License-Identifier: GPL-2.0-or-later
// The real program given each damaged or missing start-up file: the error stop with its message
// and module and exit status 1, or a normal run to the frame limit; never a signal or a hang,
// and no file created or changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::RunRecorder;
using recorder_child::Snapshot;
using recorder_child::StopPattern;
using testing_support::ScratchDir;
using testing_support::WriteFile;

std::string Sheet(const std::vector<uint16_t>& words, int length_field = -1) {
  return testing_support::SheetFile(words, length_field);
}

std::vector<uint16_t> OnePixelSprites(int count) {
  std::vector<uint16_t> words;
  for (int i = 0; i < count; ++i) words.insert(words.end(), {8, 1, 0x00C8});
  return words;
}

// A 2 x 2 and a 3 x 1 sprite: the two the chrome draws.
const std::string kGoodSheet = Sheet({16, 2, 0xC8C8, 0xC8C8, 24, 1, 0xC9C9, 0x00C9});
const std::string kGoodSettings = " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";

std::string GoodPalette() {
  std::string pal;
  for (int i = 0; i < 768; ++i) pal += static_cast<char>(i % 64);
  return pal;
}

std::string Settings5(const std::string& fifth) {
  return " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n" + fifth + " \r\n";
}

constexpr const char* kSettingsFile = "vq.cfg";
constexpr const char* kSheetFile = "logo.gfx";
constexpr const char* kPaletteFile = "Pal1.Pal";
const std::string kMissing = "<missing>";
const std::string kFolder = "<folder>";
const std::string kFifo = "<fifo>";
const std::string kLink = "<link>";  // followed by the link's target
// A 1 TiB file of zeros that takes no space, after the given bytes.
const std::string kSparse = "<sparse>";
constexpr off_t kTebibyte = off_t{1} << 40;

struct BadInput {
  const char* name;
  const char* file;      // the one start-up file that differs from a good set
  std::string contents;  // kMissing: no such file; kFolder: a folder of that name
  const char* error;     // nullptr: a normal run to the frame limit
  const char* module;
  // Whether the stop comes while the file is read, and so names it: a value that only fails when
  // a frame uses it does not.
  bool names_file = true;
};

void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

class BadInputRun : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputRun, EndsAsExpectedAndTouchesNoFile) {
  const BadInput& c = GetParam();
  ScratchDir dir;
  WriteFile(kSettingsFile, kGoodSettings);
  WriteFile(kSheetFile, kGoodSheet);
  WriteFile(kPaletteFile, GoodPalette());
  // What the links of some cases lead to.
  ASSERT_EQ(mkfifo("a.fifo", 0644), 0);
  WriteFile("settings.txt", kGoodSettings);
  fs::remove(c.file);
  if (c.contents == kFolder) {
    fs::create_directory(c.file);
  } else if (c.contents == kFifo) {
    ASSERT_EQ(mkfifo(c.file, 0644), 0);
  } else if (c.contents.starts_with(kLink)) {
    fs::create_symlink(c.contents.substr(kLink.size()), c.file);
  } else if (c.contents.starts_with(kSparse)) {
    WriteFile(c.file, c.contents.substr(kSparse.size()));
    if (truncate(c.file, kTebibyte) != 0) GTEST_SKIP() << "no 1 TiB sparse file here";
  } else if (c.contents != kMissing) {
    WriteFile(c.file, c.contents);
  }
  const auto before = Snapshot(dir.path());

  const auto run = RunRecorder(dir.path(), {"--frames", "4"});

  ASSERT_FALSE(run.timed_out) << "hang";
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.err;
  if (c.error == nullptr) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.exit_status, 1);
    const std::string what = c.contents == kMissing ? "no such file" : "[a-z ]+";
    const std::string note =
        c.names_file ? recorder_child::NotePattern(c.file, fs::current_path().string(), what) : "";
    EXPECT_TRUE(std::regex_match(run.err, std::regex(StopPattern(c.error, c.module) + note)))
        << "stderr: " << run.err;
  }
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Snapshot(dir.path()), before);
}

const BadInput kCases[] = {
    // vq.cfg
    {"SettingsMissing", kSettingsFile, kMissing, "File not found", "RUNVQ"},
    {"SettingsEmpty", kSettingsFile, "", "Input past end of file", "RUNVQ"},
    {"SettingsFourValues", kSettingsFile, " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n",
     "Input past end of file", "RUNVQ"},
    {"SettingsValueAbove16Bits", kSettingsFile, " 32768 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n",
     "Overflow", "RUNVQ"},
    {"SettingsValueBelow16Bits", kSettingsFile, "-32769 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n",
     "Overflow", "RUNVQ"},
    {"SettingsSixteenBitEnds", kSettingsFile, " 32767 \r\n-32768 \r\n 50 \r\n 2400 \r\n 960 \r\n",
     nullptr, nullptr},
    {"SettingsMenuStars2400", kSettingsFile, Settings5(" 2400"), nullptr, nullptr},
    // Past the star table: the first frame's starfield stops.
    {"SettingsMenuStars2401", kSettingsFile, Settings5(" 2401"), "Subscript out of range", "RUNVQ",
     false},
    {"SettingsMenuStarsMinus1", kSettingsFile, Settings5("-1"), nullptr, nullptr},
    {"SettingsMenuStarsMinus32768", kSettingsFile, Settings5("-32768"), nullptr, nullptr},
    {"SettingsOneLineCommas", kSettingsFile, "100,60,50,2400,960", nullptr, nullptr},
    {"SettingsSevenLines", kSettingsFile, kGoodSettings + " 1 \r\n 2 \r\n", nullptr, nullptr},
    // Without CRs or spaces the lines run together into one number.
    {"SettingsLfOnly", kSettingsFile, "100\n60\n50\n2400\n960\n", "Overflow", "RUNVQ"},
    // An empty item, or one that does not begin with a number, is refused, never read as 0.
    {"SettingsEmptyItems", kSettingsFile, ",,,,\r\n", "Bad file mode", "RUNVQ"},
    {"SettingsNotNumbers", kSettingsFile, "a b c d e\r\n", "Bad file mode", "RUNVQ"},
    {"SettingsBinaryGarbage", kSettingsFile, std::string("\x01\xFF\x00\x7F\x80garbage", 12),
     "Bad file mode", "RUNVQ"},
    // The writer's own file after its CRs were taken out: the spaces leave empty items.
    {"SettingsLfLineEnds", kSettingsFile, " 100 \n 60 \n 50 \n 2400 \n 960 \n", "Bad file mode",
     "RUNVQ"},
    {"SettingsByteOrderMark", kSettingsFile, "\xEF\xBB\xBF" + kGoodSettings, "Bad file mode",
     "RUNVQ"},
    // Only what the five values need is read.
    {"SettingsMegabyteFile", kSettingsFile, kGoodSettings + std::string(1 << 20, '7'), nullptr,
     nullptr},
    {"SettingsThenSparseTebibyte", kSettingsFile, kSparse + kGoodSettings, nullptr, nullptr},
    // Zeros are no separator: the first item would be the whole file, and its read stops at
    // the bound.
    {"SettingsSparseTebibyte", kSettingsFile, kSparse, "Out of memory", "RUNVQ"},
    // The five values must lie within the first 64 KiB.
    {"SettingsAfter64KiBOfSpaces", kSettingsFile, std::string(65536, ' ') + kGoodSettings,
     "Out of memory", "RUNVQ"},
    {"SettingsIsAFolder", kSettingsFile, kFolder, "Permission denied", "RUNVQ"},
    // Neither regular files nor links to them: refused at once, never waited on.
    {"SettingsIsAFifo", kSettingsFile, kFifo, "Bad file mode", "RUNVQ"},
    {"SettingsLinkToDevZero", kSettingsFile, kLink + "/dev/zero", "Bad file mode", "RUNVQ"},
    {"SettingsLinkToAFifo", kSettingsFile, kLink + "a.fifo", "Bad file mode", "RUNVQ"},
    // /dev/null reads as an empty file.
    {"SettingsLinkToDevNull", kSettingsFile, kLink + "/dev/null", "Input past end of file",
     "RUNVQ"},
    {"SettingsLinkToARegularFile", kSettingsFile, kLink + "settings.txt", nullptr, nullptr},
    // logo.gfx
    {"SheetMissing", kSheetFile, kMissing, "File not found", "RUNVQ"},
    {"SheetEmpty", kSheetFile, "", "Subscript out of range", "RUNVQ"},
    {"SheetShortHeader", kSheetFile, std::string("\xFD\x00\xA0", 3), "Subscript out of range",
     "RUNVQ"},
    {"SheetHeaderOnly", kSheetFile, Sheet({}), "Subscript out of range", "RUNVQ"},
    {"SheetOneWord", kSheetFile, Sheet({16}), "Subscript out of range", "RUNVQ"},
    {"SheetLengthFieldTooLarge", kSheetFile, Sheet({16, 2, 0xC8C8, 0xC8C8}, 10), "Bad file mode",
     "RUNVQ"},
    {"SheetLengthField65535", kSheetFile, Sheet({16, 2, 0xC8C8, 0xC8C8}, 65535), "Bad file mode",
     "RUNVQ"},
    // An odd length one byte past the last whole word.
    {"SheetOddLengthPastLastWord", kSheetFile, Sheet({16, 2, 0xC8C8, 0xC8C8}, 9) + '\xC8',
     "Subscript out of range", "RUNVQ"},
    // An odd file size with an even length field: the spare byte is ignored.
    {"SheetOddFileSize", kSheetFile, kGoodSheet + '\x55', nullptr, nullptr},
    // Loads and indexes, but the first frame asks for sprite 2.
    {"SheetOneSprite", kSheetFile, Sheet({16, 2, 0xC8C8, 0xC8C8}), "Subscript out of range",
     "RUNVQ", false},
    {"SheetThousandSprites", kSheetFile, Sheet(OnePixelSprites(1000)), nullptr, nullptr},
    {"SheetThousandAndOneSprites", kSheetFile, Sheet(OnePixelSprites(1001)),
     "Subscript out of range", "RUNVQ"},
    {"SheetNegativeHeight", kSheetFile, Sheet({16, 0xFFFE, 0, 0, 16, 2, 0, 0}),
     "Illegal function call", "RUNVQ"},
    {"SheetNegativeWidth", kSheetFile, Sheet({0xFFF0, 2, 0, 0, 16, 2, 0, 0}),
     "Illegal function call", "RUNVQ"},
    {"SheetRecordPast32767", kSheetFile, Sheet({24, 10922, 0, 0}), "Overflow", "RUNVQ"},
    {"SheetMoreThan65534DataBytes", kSheetFile, Sheet(std::vector<uint16_t>(32768, 0), 65534),
     "Overflow", "RUNVQ"},
    // The second record claims 100 x 100 pixels; only what the sheet holds is drawn.
    {"SheetRecordRunsPastTheEnd", kSheetFile, Sheet({16, 2, 0xC8C8, 0xC8C8, 800, 100, 0xC9C9}),
     nullptr, nullptr},
    {"SheetZeroSizedSprites", kSheetFile, Sheet({0, 0, 0, 5, 8, 0}), nullptr, nullptr},
    {"SheetIsAFolder", kSheetFile, kFolder, "Permission denied", "RUNVQ"},
    {"SheetIsAFifo", kSheetFile, kFifo, "Bad file mode", "RUNVQ"},
    {"SheetLinkToDevZero", kSheetFile, kLink + "/dev/zero", "Bad file mode", "RUNVQ"},
    {"SheetLinkToDevNull", kSheetFile, kLink + "/dev/null", "Subscript out of range", "RUNVQ"},
    {"SheetSparseTebibyte", kSheetFile, kSparse + kGoodSheet, "Overflow", "RUNVQ"},
    // Pal1.Pal
    {"PaletteMissing", kPaletteFile, kMissing, "File not found", "ZUBPAL"},
    {"PaletteEmpty", kPaletteFile, "", nullptr, nullptr},
    {"PaletteShort", kPaletteFile, GoodPalette().substr(0, 500), nullptr, nullptr},
    {"PaletteLong", kPaletteFile, GoodPalette() + std::string(232, '\x3F'), nullptr, nullptr},
    {"PaletteComponentsAbove63", kPaletteFile, std::string(768, '\xFF'), nullptr, nullptr},
    {"PaletteIsAFolder", kPaletteFile, kFolder, "Permission denied", "ZUBPAL"},
    {"PaletteIsAFifo", kPaletteFile, kFifo, "Bad file mode", "ZUBPAL"},
    {"PaletteLinkToDevZero", kPaletteFile, kLink + "/dev/zero", "Bad file mode", "ZUBPAL"},
    {"PaletteLinkToDevNull", kPaletteFile, kLink + "/dev/null", nullptr, nullptr},
    // 768 bytes are read of it.
    {"PaletteSparseTebibyte", kPaletteFile, kSparse + GoodPalette(), nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(StartUpFiles, BadInputRun, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
