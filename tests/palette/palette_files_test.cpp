// SPDX-License-Identifier: GPL-2.0-or-later
// The palette files: name completion, the two layouts, record unpacking and the file errors.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/file_table.h"
#include "tests/palette/palette_fixture.h"

namespace fs = std::filesystem;
using runtime::Module;
using runtime::RunError;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class PaletteFilesTest : public PaletteTest {
 protected:
  testing_support::ScratchDir scratch_;
};

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

int FilesIn(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

enum class Routine { LoadRgb, LoadPal, Save };

void RunFileRoutine(Routine routine, std::string& name) {
  palette::PaletteString palette;
  const int16_t apply = 1;
  switch (routine) {
    case Routine::LoadRgb:
      palette::LoadRgbFile(name, palette, apply);
      break;
    case Routine::LoadPal:
      palette::LoadPalFile(name);
      break;
    case Routine::Save:
      palette::SavePalFile(name);
      break;
  }
}

}  // namespace

TEST_F(PaletteFilesTest, NamesWithoutADotAreCompletedAndWrittenBack) {
  struct Case {
    Routine routine;
    const char* given;
    const char* used;
  };
  const Case cases[] = {
      {Routine::LoadRgb, "PAL1", "PAL1.RGB"},
      {Routine::LoadPal, "PAL1", "PAL1.Pal"},
      {Routine::Save, "PAL1", "PAL1.Pal"},
      {Routine::LoadRgb, "ABCDEFGHIJ", "ABCDEFGHIJ.RGB"},
      {Routine::LoadPal, "ABCDEFGHIJ", "ABCDEFGH.Pal"},
      {Routine::Save, "ABCDEFGHIJ", "ABCDEFGH.Pal"},
      {Routine::LoadRgb, "d.x/PAL1", "d.x/PAL1"},
      {Routine::LoadPal, "d.x/PAL1", "d.x/PAL1"},
      {Routine::Save, "d.x/PAL1", "d.x/PAL1"},
      {Routine::LoadPal, "colours.rgb", "colours.rgb"},
  };
  fs::create_directory("d.x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    for (const auto& e : fs::directory_iterator(".")) {
      if (e.is_regular_file()) fs::remove(e.path());
    }
    fs::remove("d.x/PAL1");
    SetDac(Components{});
    // Entry 0's red is 21h in the file the loaders must find.
    if (c.routine != Routine::Save) WriteFile(c.used, Bytes({0x21}));
    SetEntry(0, 0x22, 0, 0);

    std::string name = c.given;
    RunFileRoutine(c.routine, name);
    EXPECT_EQ(name, c.used);
    EXPECT_EQ(FilesIn("."), 1);
    if (c.routine == Routine::Save) {
      EXPECT_EQ(ReadFile(c.used).substr(0, 1), Bytes({0x22}));
    } else {
      EXPECT_EQ(Entry(0)[0], 0x21);
    }
  }
}

TEST_F(PaletteFilesTest, LoadRgbFileReads768BytesWhateverTheFileLength) {
  struct Case {
    size_t length;
    int16_t apply;
  };
  const Case cases[] = {{500, 0}, {500, 1}, {768, 1}, {1000, 0}, {1000, 1}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, apply " << c.apply);
    std::string file(c.length, '\0');
    for (size_t n = 0; n < c.length; ++n) file[n] = static_cast<char>((n * 13 + 200) % 256);
    WriteFile("Pal1.Pal", file);
    const Components before = Pattern(3, 1);
    SetDac(before);

    std::string name = "Pal1.Pal";
    palette::PaletteString palette = "x";
    palette::LoadRgbFile(name, palette, c.apply);

    std::string expected = file.substr(0, 768);
    expected.resize(768, '\0');
    EXPECT_EQ(palette, expected);
    if (c.apply == 0) {
      EXPECT_TRUE(Log().empty());
      EXPECT_EQ(Dac(), before);
    } else {
      // The file's bytes go to the port unchanged, above 63 included.
      std::vector<emu::PortAccess> writes{Out(pc::kDacWriteIndexPort, 0)};
      for (char b : expected) writes.push_back(Out(pc::kDacDataPort, static_cast<uint8_t>(b)));
      EXPECT_EQ(Log(), writes);
    }
    EXPECT_FALSE(runtime::IsOpen(1));
  }
}

TEST_F(PaletteFilesTest, LoadPalFileUnpacksEachRecordIntoOneEntryWrite) {
  // Records 0 to 5; the rest of the 1,024-byte file is zero.
  std::string file = Bytes({0x05, 0x06, 0x07, 0x00,    // red 5, green 6, blue 7
                            0x05, 0x06, 0x07, 0x01,    // byte 3 has no effect
                            0xFF, 0xFF, 0xFF, 0xFF,    // v = -1: red -1, green 0, blue 0
                            0x05, 0x00, 0xFF, 0xFF,    // red -251, green -255, blue 0
                            0x01, 0x00, 0x00, 0x80,    // red -255, green -255, blue -32767
                            0x3F, 0x3F, 0x3F, 0x7F});  // blue 32575: low byte 3Fh
  file.resize(1024, '\0');
  WriteFile("records.Pal", file);
  SetDac(Pattern(1, 1));

  std::string name = "records.Pal";
  palette::LoadPalFile(name);

  const uint8_t components[6][3] = {{0x05, 0x06, 0x07}, {0x05, 0x06, 0x07}, {0xFF, 0x00, 0x00},
                                    {0x05, 0x01, 0x00}, {0x01, 0x01, 0x01}, {0x3F, 0x3F, 0x3F}};
  std::vector<emu::PortAccess> expected;
  for (int k = 0; k < 256; ++k) {
    expected.push_back(Out(pc::kDacWriteIndexPort, static_cast<uint8_t>(k)));
    for (int c = 0; c < 3; ++c) {
      expected.push_back(Out(pc::kDacDataPort, k < 6 ? components[k][c] : uint8_t{0}));
    }
  }
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(Entry(2), (std::array<uint8_t, 3>{0x3F, 0, 0}));  // the DAC keeps 6 bits of FFh
  EXPECT_FALSE(runtime::IsOpen(1));
}

TEST_F(PaletteFilesTest, SavedPaletteReadBackByBothLoaders) {
  const Components pattern = Pattern(7, 2);
  SetDac(pattern);
  std::string name = "saved";
  palette::SavePalFile(name);
  ASSERT_EQ(name, "saved.Pal");
  EXPECT_EQ(ReadFile("saved.Pal"), AsString(pattern));

  // The record loader sees 192 four-byte records in the 768 bytes, then zeros.
  SetDac(Components{});
  palette::LoadPalFile(name);
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    std::array<uint8_t, 3> expected{};
    if (k < 192) {
      for (size_t c = 0; c < 3; ++c) expected[c] = pattern[static_cast<size_t>(4 * k) + c];
    }
    EXPECT_EQ(Entry(k), expected);
  }

  palette::PaletteString palette;
  const int16_t apply = 1;
  palette::LoadRgbFile(name, palette, apply);
  EXPECT_EQ(Dac(), pattern);
}

TEST_F(PaletteFilesTest, SavePalFileKeepsTheTailOfALongerFile) {
  std::string old(1024, '\0');
  for (size_t n = 0; n < old.size(); ++n) old[n] = static_cast<char>(255 - n % 256);
  WriteFile("PAL1.Pal", old);
  const Components pattern = Pattern(9, 4);
  SetDac(pattern);

  std::string name = "PAL1";
  palette::SavePalFile(name);

  EXPECT_EQ(ReadFile("PAL1.Pal"), AsString(pattern) + old.substr(768));
  std::vector<emu::PortAccess> reads{Out(pc::kDacReadIndexPort, 0)};
  for (uint8_t c : pattern) reads.push_back(In(pc::kDacDataPort, c));
  EXPECT_EQ(Log(), reads);
  EXPECT_FALSE(runtime::IsOpen(1));
}

TEST_F(PaletteFilesTest, LoadersTakeTheLowestFreeSlotAndCloseOnlyTheirOwn) {
  WriteFile("other.dat", "x");
  WriteFile("a.Pal", std::string(1024, '\x01'));
  runtime::OpenFile(1, "other.dat", runtime::FileMode::Binary, Module::RUNVQ);

  std::string name = "a.Pal";
  palette::PaletteString palette;
  const int16_t apply = 0;
  palette::LoadPalFile(name);
  palette::LoadRgbFile(name, palette, apply);
  palette::SavePalFile(name);

  EXPECT_TRUE(runtime::IsOpen(1));
  EXPECT_FALSE(runtime::IsOpen(2));
  runtime::CloseFile(1, Module::RUNVQ);
}

TEST_F(PaletteFilesTest, FileErrorsStopWithoutLeavingAFileOrTouchingTheDac) {
  struct Case {
    Routine routine;
    const char* name;
    RunError error;
  };
  const Case cases[] = {
      {Routine::LoadRgb, "missing", RunError::FileNotFound},
      {Routine::LoadPal, "missing", RunError::FileNotFound},
      {Routine::LoadRgb, "nodir/PAL1", RunError::PathNotFound},
      {Routine::LoadPal, "nodir/PAL1", RunError::PathNotFound},
      {Routine::Save, "nodir/PAL1", RunError::PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    EXPECT_ERROR_STOP(RunFileRoutine(c.routine, name), c.error, Module::ZUBPAL);
    EXPECT_EQ(DacWrites(), 0);
    EXPECT_EQ(FilesIn("."), 0);
    runtime::AbandonAllFiles();
  }
}

TEST_F(PaletteFilesTest, SavePalFileOnAFullDiskIsDiskFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", "full.Pal");
  std::string name = "full.Pal";
  EXPECT_ERROR_STOP(palette::SavePalFile(name), RunError::DiskFull, Module::ZUBPAL);
}
