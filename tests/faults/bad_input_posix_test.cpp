// SPDX-License-Identifier: GPL-2.0-or-later
// The real program given start-up files that only POSIX has: FIFOs, links to devices and to
// files, and sparse files of a tebibyte. Each is refused at once or read only as far as it needs,
// never waited on, and no file is created or changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/faults/bad_input.h"

namespace {

namespace fs = std::filesystem;
using bad_input::BadInput;
using bad_input::GoodPalette;
using bad_input::kGoodSettings;
using bad_input::kGoodSheet;
using bad_input::kPaletteFile;
using bad_input::kSettingsFile;
using bad_input::kSheetFile;
using testing_support::WriteFile;

const std::string kFifo = "<fifo>";
const std::string kLink = "<link>";  // followed by the link's target
// A 1 TiB file of zeros that takes no space, after the given bytes.
const std::string kSparse = "<sparse>";
constexpr off_t kTebibyte = off_t{1} << 40;

std::string PutInPlaceOnPosix(const BadInput& c) {
  // What the links of some cases lead to.
  if (mkfifo("a.fifo", 0644) != 0) return "cannot make a FIFO here";
  WriteFile("settings.txt", kGoodSettings);
  fs::remove(c.file);
  if (c.contents == kFifo) {
    if (mkfifo(c.file, 0644) != 0) return "cannot make a FIFO here";
  } else if (c.contents.starts_with(kLink)) {
    fs::create_symlink(c.contents.substr(kLink.size()), c.file);
  } else if (c.contents.starts_with(kSparse)) {
    WriteFile(c.file, c.contents.substr(kSparse.size()));
    if (truncate(c.file, kTebibyte) != 0) return "no 1 TiB sparse file here";
  } else {
    return bad_input::PutInPlace(c);
  }
  return "";
}

class PosixBadInputRun : public testing::TestWithParam<BadInput> {};

TEST_P(PosixBadInputRun, EndsAsExpectedAndTouchesNoFile) {
  bad_input::RunWithInput(GetParam(), PutInPlaceOnPosix);
}

// Not "damaged": the file is not a file at all, and the note says so.
const char* const kFifoCause = "it is a FIFO, not a regular file";
const char* const kDeviceCause = "it is a device, not a regular file";

const BadInput kCases[] = {
    {"SettingsThenSparseTebibyte", kSettingsFile, kSparse + kGoodSettings, nullptr, nullptr},
    // Zeros are no separator: the first item would be the whole file, and its read stops at
    // the bound.
    {"SettingsSparseTebibyte", kSettingsFile, kSparse, "Out of memory", "RUNVQ"},
    // Neither regular files nor links to them: refused at once, never waited on.
    {"SettingsIsAFifo", kSettingsFile, kFifo, "Bad file mode", "RUNVQ", true, kFifoCause},
    {"SettingsLinkToDevZero", kSettingsFile, kLink + "/dev/zero", "Bad file mode", "RUNVQ", true,
     kDeviceCause},
    {"SettingsLinkToAFifo", kSettingsFile, kLink + "a.fifo", "Bad file mode", "RUNVQ", true,
     kFifoCause},
    // /dev/null reads as an empty file.
    {"SettingsLinkToDevNull", kSettingsFile, kLink + "/dev/null", "Input past end of file",
     "RUNVQ"},
    {"SettingsLinkToARegularFile", kSettingsFile, kLink + "settings.txt", nullptr, nullptr},
    {"SheetIsAFifo", kSheetFile, kFifo, "Bad file mode", "RUNVQ", true, kFifoCause},
    {"SheetLinkToDevZero", kSheetFile, kLink + "/dev/zero", "Bad file mode", "RUNVQ", true,
     kDeviceCause},
    {"SheetLinkToDevNull", kSheetFile, kLink + "/dev/null", "Subscript out of range", "RUNVQ"},
    {"SheetSparseTebibyte", kSheetFile, kSparse + kGoodSheet, "Overflow", "RUNVQ"},
    {"PaletteIsAFifo", kPaletteFile, kFifo, "Bad file mode", "ZUBPAL", true, kFifoCause},
    {"PaletteLinkToDevZero", kPaletteFile, kLink + "/dev/zero", "Bad file mode", "ZUBPAL", true,
     kDeviceCause},
    {"PaletteLinkToDevNull", kPaletteFile, kLink + "/dev/null", nullptr, nullptr},
    // 768 bytes are read of it.
    {"PaletteSparseTebibyte", kPaletteFile, kSparse + GoodPalette(), nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(StartUpFiles, PosixBadInputRun, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
