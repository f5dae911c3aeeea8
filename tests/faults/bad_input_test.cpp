// SPDX-License-Identifier: GPL-2.0-or-later
// The real program given each damaged or missing start-up file that every system can hold: the
// error stop with its message and module and exit status 1, or a normal run to the frame limit;
// never a signal or a hang, and no file created or changed.
#include <gtest/gtest.h>

#include <string>

#include "tests/faults/bad_input.h"

namespace {

using bad_input::BadInput;
using bad_input::GoodPalette;
using bad_input::kFolder;
using bad_input::kGoodSettings;
using bad_input::kGoodSheet;
using bad_input::kHeld;
using bad_input::kMissing;
using bad_input::kPaletteFile;
using bad_input::kSettingsFile;
using bad_input::kSheetFile;
using bad_input::OnePixelSprites;
using bad_input::Settings5;
using bad_input::Sheet;

class BadInputRun : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputRun, EndsAsExpectedAndTouchesNoFile) {
  bad_input::RunWithInput(GetParam(), bad_input::PutInPlace);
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
    // The five values must lie within the first 64 KiB.
    {"SettingsAfter64KiBOfSpaces", kSettingsFile, std::string(65536, ' ') + kGoodSettings,
     "Out of memory", "RUNVQ"},
    {"SettingsIsAFolder", kSettingsFile, kFolder, "Permission denied", "RUNVQ", true,
     "it is a folder, not a file"},
    // Held open by another program without sharing (an editor, a backup, a virus scanner).
    {"SettingsHeldOpen", kSettingsFile, kHeld, "Permission denied", "RUNVQ"},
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
    {"SheetIsAFolder", kSheetFile, kFolder, "Permission denied", "RUNVQ", true,
     "it is a folder, not a file"},
    {"SheetHeldOpen", kSheetFile, kHeld, "Permission denied", "RUNVQ"},
    // Pal1.Pal
    {"PaletteMissing", kPaletteFile, kMissing, "File not found", "ZUBPAL"},
    {"PaletteEmpty", kPaletteFile, "", nullptr, nullptr},
    {"PaletteShort", kPaletteFile, GoodPalette().substr(0, 500), nullptr, nullptr},
    {"PaletteLong", kPaletteFile, GoodPalette() + std::string(232, '\x3F'), nullptr, nullptr},
    {"PaletteComponentsAbove63", kPaletteFile, std::string(768, '\xFF'), nullptr, nullptr},
    {"PaletteIsAFolder", kPaletteFile, kFolder, "Permission denied", "ZUBPAL", true,
     "it is a folder, not a file"},
    {"PaletteHeldOpen", kPaletteFile, kHeld, "Permission denied", "ZUBPAL"},
};

INSTANTIATE_TEST_SUITE_P(StartUpFiles, BadInputRun, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
