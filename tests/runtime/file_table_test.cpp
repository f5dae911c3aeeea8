// SPDX-License-Identifier: GPL-2.0-or-later
// The numbered file table: slots, the three open modes, atomic replacement and the refusals.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/file_table.h"
#include "tests/support/held_file.h"
#include "tests/support/test_support.h"

namespace {

using runtime::FileMode;
using runtime::IfMissing;
using runtime::Module;
using runtime::RunError;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// No write bit for anyone: refused even to root, and on Windows the read-only attribute.
void MakeReadOnly(const fs::path& path) {
  // fs::permissions replaces the whole mode by default, so write bits that were set before are
  // cleared.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Directory iteration has no fixed order, so the names are sorted and can be compared with a
// literal list. Folders are listed by name as files are, but not entered; a temporary file left
// behind would show up as an extra name.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reads from the slot's current position until ReadChar gives a negative number, and leaves the
// slot open at the end of the file. The result is kept as an int until it is tested, so the byte
// 0xFF arrives as 255 and does not end the loop as -1 would.
std::string ReadAllText(int16_t slot) {
  std::string text;
  for (int c = runtime::ReadChar(slot, Module::RUNVQ); c >= 0;
       c = runtime::ReadChar(slot, Module::RUNVQ)) {
    text += static_cast<char>(c);
  }
  return text;
}

// Each test gets a scratch folder of its own. The tests open files by relative names and list the
// same folder through dir_.path(), so it has to be the current folder while they run. They also
// expect to start with an empty table: the first one asks for slot 1.
class FileTable : public ::testing::Test {
 protected:
  testing_support::ScratchDir dir_;
};

TEST_F(FileTable, FreeFileTakesTheLowestSlotNotOpen) {
  WriteFile("a", "");
  EXPECT_EQ(runtime::FreeFile(Module::RUNVQ), 1);
  for (int16_t slot = 1; slot <= 3; ++slot) {
    runtime::OpenFile(slot, "a", FileMode::ReadText, Module::RUNVQ);
  }
  // Slots 1 to 3 are open on the same file, so 4 is next. Closing 2 then opens a gap, and the gap
  // is taken before 4.
  EXPECT_EQ(runtime::FreeFile(Module::RUNVQ), 4);
  runtime::CloseFile(2, Module::RUNVQ);
  EXPECT_EQ(runtime::FreeFile(Module::RUNVQ), 2);
  // A named slot far up leaves the low ones free.
  runtime::OpenFile(200, "a", FileMode::ReadText, Module::RUNVQ);
  EXPECT_TRUE(runtime::IsOpen(200));
  EXPECT_EQ(runtime::FreeFile(Module::RUNVQ), 2);
  runtime::CloseAllFiles(Module::RUNVQ);
  for (int16_t slot : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{200}})
    EXPECT_FALSE(runtime::IsOpen(slot));
}

TEST_F(FileTable, FreeFileWithEverySlotOpenStops) {
  WriteFile("a", "");
  // Slots count from 1, so kMaxFileSlots is itself a slot and the loop includes it.
  for (int16_t slot = 1; slot <= runtime::kMaxFileSlots; ++slot) {
    runtime::OpenFile(slot, "a", FileMode::ReadText, Module::RUNVQ);
  }
  // The slots were opened for RUNVQ and the failing call names ZUBPAL: the stop carries the module
  // of the call that failed, not of the one that opened the files.
  EXPECT_ERROR_STOP(runtime::FreeFile(Module::ZUBPAL), RunError::IllegalFunctionCall,
                    Module::ZUBPAL);
}

TEST_F(FileTable, OpeningAnOpenSlotStopsAndLeavesTheOpenFileAlone) {
  WriteFile("first", "AB");
  WriteFile("second", "CD");
  runtime::OpenFile(3, "first", FileMode::ReadText, Module::RUNVQ);
  EXPECT_EQ(runtime::ReadChar(3, Module::RUNVQ), 'A');
  // All three modes are tried because two of them could damage "second" if the slot were checked
  // after the file had been opened.
  for (FileMode mode : {FileMode::ReadText, FileMode::WriteText, FileMode::Binary}) {
    EXPECT_ERROR_STOP(runtime::OpenFile(3, "second", mode, Module::ZUBPAL),
                      RunError::FileAlreadyOpen, Module::ZUBPAL);
  }
  // 'A' was read before the refusals, so 'B' shows that the slot kept both its file and its
  // position.
  EXPECT_EQ(runtime::ReadChar(3, Module::RUNVQ), 'B');
  EXPECT_EQ(ReadFile("second"), "CD");
}

TEST_F(FileTable, SlotNumbersOutsideTheTableStop) {
  WriteFile("a", "");
  // 0 lies just below the lowest slot, 256 is above the table, and -1 stands for the negative
  // numbers that an int16_t can hold.
  for (int16_t slot : {int16_t{0}, int16_t{-1}, int16_t{256}}) {
    EXPECT_ERROR_STOP(runtime::OpenFile(slot, "a", FileMode::ReadText, Module::ZUBKGEN),
                      RunError::IllegalFunctionCall, Module::ZUBKGEN);
  }
}

TEST_F(FileTable, ReadTextGivesTheBytesInOrderThenEnd) {
  // The CR and LF pairs must come through untranslated, and the last byte, 0xFF, must not be taken
  // for the end.
  WriteFile("vq.cfg", " 5 \r\n-3\n\xFF");
  runtime::OpenFile(1, "vq.cfg", FileMode::ReadText, Module::RUNVQ);
  EXPECT_EQ(runtime::PeekChar(1, Module::RUNVQ), ' ');
  // A second peek gives the same space: peeking does not move the position, so ReadAllText still
  // starts at the first byte.
  EXPECT_EQ(runtime::PeekChar(1, Module::RUNVQ), ' ');
  EXPECT_EQ(ReadAllText(1), " 5 \r\n-3\n\xFF");
  // The end is lasting: after ReadAllText has met -1 once, both a read and a peek give it again.
  EXPECT_EQ(runtime::ReadChar(1, Module::RUNVQ), -1);
  EXPECT_EQ(runtime::PeekChar(1, Module::RUNVQ), -1);
}

TEST_F(FileTable, MissingFileOrFolderIsNamedApart) {
  WriteFile("plain", "x");
  fs::create_directory("folder");
  struct Case {
    const char* name;
    FileMode mode;
    IfMissing if_missing;
    RunError error;
  };
  // What decides is the part before the last slash. If it is a folder, the error is FileNotFound;
  // if it is missing, or is a plain file as in "plain/vq.cfg", it is PathNotFound.
  // IfMissing::Create does not make ReadText create a file, and in no mode does it create a
  // folder.
  const Case cases[] = {
      {"missing.cfg", FileMode::ReadText, IfMissing::Create, RunError::FileNotFound},
      {"folder/missing.cfg", FileMode::ReadText, IfMissing::Create, RunError::FileNotFound},
      {"nofolder/vq.cfg", FileMode::ReadText, IfMissing::Create, RunError::PathNotFound},
      {"plain/vq.cfg", FileMode::ReadText, IfMissing::Create, RunError::PathNotFound},
      {"missing.gfx", FileMode::Binary, IfMissing::Fail, RunError::FileNotFound},
      {"nofolder/logo.gfx", FileMode::Binary, IfMissing::Fail, RunError::PathNotFound},
      {"nofolder/logo.gfx", FileMode::Binary, IfMissing::Create, RunError::PathNotFound},
      {"nofolder/vq.cfg", FileMode::WriteText, IfMissing::Create, RunError::PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_ERROR_STOP(runtime::OpenFile(1, c.name, c.mode, Module::ZUBPAL, c.if_missing), c.error,
                      Module::ZUBPAL);
    // A refused open leaves the slot free, which is also what lets every case use slot 1.
    EXPECT_FALSE(runtime::IsOpen(1));
  }
  // Reading never leaves a file behind.
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"folder", "plain"}));
  EXPECT_TRUE(fs::is_empty("folder"));
}

TEST_F(FileTable, ReadingAFolderAsTextStops) {
  fs::create_directory("folder");
  // The stop has to come from OpenFile itself, not from the first read, because nothing is read
  // here.
  auto stop = testing_support::CatchErrorStop(
      [] { runtime::OpenFile(1, "folder", FileMode::ReadText, Module::RUNVQ); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->error, RunError::PermissionDenied);
  EXPECT_FALSE(runtime::IsOpen(1));
}

TEST_F(FileTable, WriteTextReplacesTheFileOnlyWhenClosed) {
  WriteFile("vq.cfg", "old contents\n");
  runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
  runtime::WriteText(1, " 1 \r\n", Module::RUNVQ);
  runtime::WriteText(1, "-2 \r\n", Module::RUNVQ);
  // Both writes have been accepted, yet the name still shows the old bytes; they appear together,
  // in order, once CloseFile commits.
  EXPECT_EQ(ReadFile("vq.cfg"), "old contents\n");
  runtime::CloseFile(1, Module::RUNVQ);
  EXPECT_EQ(ReadFile("vq.cfg"), " 1 \r\n-2 \r\n");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"vq.cfg"});
}

TEST_F(FileTable, WriteTextCreatesAMissingFileAndCloseAllCommits) {
  runtime::OpenFile(1, "a.txt", FileMode::WriteText, Module::RUNVQ);
  runtime::OpenFile(2, "b.txt", FileMode::WriteText, Module::RUNVQ);
  runtime::WriteText(1, "one", Module::RUNVQ);
  // Slot 2 was never written to, but closing it still commits, so b.txt comes into being with no
  // bytes.
  runtime::CloseAllFiles(Module::RUNVQ);
  EXPECT_EQ(ReadFile("a.txt"), "one");
  EXPECT_EQ(ReadFile("b.txt"), "");
  EXPECT_EQ(FilesIn(dir_.path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileTable, AbandonDropsPendingReplacementsAndLeavesNoTemporaryFile) {
  WriteFile("vq.cfg", "old\n");
  runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
  runtime::OpenFile(2, "fresh.cfg", FileMode::WriteText, Module::RUNVQ);
  runtime::WriteText(1, "new\n", Module::RUNVQ);
  runtime::WriteText(2, "new\n", Module::RUNVQ);
  // The opposite of CloseAllFiles: the slots are freed without a commit. The old vq.cfg therefore
  // stays, and fresh.cfg, which had no earlier version, never appears.
  runtime::AbandonAllFiles();
  EXPECT_FALSE(runtime::IsOpen(1));
  EXPECT_FALSE(runtime::IsOpen(2));
  EXPECT_EQ(ReadFile("vq.cfg"), "old\n");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"vq.cfg"});
}

TEST_F(FileTable, WriteTextIntoAReadOnlyFileStopsAndKeepsIt) {
  WriteFile("vq.cfg", "old\n");
  MakeReadOnly("vq.cfg");
  // The open already refuses, before any text is written. On POSIX a rename over a read-only file
  // depends on the folder's permissions, not the file's, so a replacement by rename would not be
  // stopped by the mode alone.
  EXPECT_ERROR_STOP(runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ),
                    RunError::PermissionDenied, Module::RUNVQ);
  EXPECT_EQ(ReadFile("vq.cfg"), "old\n");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"vq.cfg"});
}

// What an editor, a backup or a virus scanner does on Windows: no open of the file is let
// through while the other program holds it, and the file stays as it was.
TEST_F(FileTable, AFileHeldOpenElsewhereStopsEveryModeAndIsKept) {
  WriteFile("vq.cfg", "old\n");
  {
    // The hold lasts until the inner block ends, so the file can be read back afterwards to see
    // that it was kept.
    testing_support::HeldFile held("vq.cfg");
    // A non-empty reason means the file could not be held here, and the refusals below would then
    // have nothing to cause them.
    if (!held.WhyNot().empty()) GTEST_SKIP() << held.WhyNot();
    EXPECT_ERROR_STOP(runtime::OpenFile(1, "vq.cfg", FileMode::ReadText, Module::RUNVQ),
                      RunError::PermissionDenied, Module::RUNVQ);
    EXPECT_ERROR_STOP(runtime::OpenFile(1, "vq.cfg", FileMode::Binary, Module::ZUBPAL),
                      RunError::PermissionDenied, Module::ZUBPAL);
    // Refused at the open or at the commit, never written.
    EXPECT_ERROR_STOP(
        {
          runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
          runtime::WriteText(1, "new\n", Module::RUNVQ);
          runtime::CloseFile(1, Module::RUNVQ);
        },
        RunError::PermissionDenied, Module::RUNVQ);
    EXPECT_FALSE(runtime::IsOpen(1));
  }
  EXPECT_EQ(ReadFile("vq.cfg"), "old\n");
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"vq.cfg"});
}

TEST_F(FileTable, TheCommitHookStoresTheReplacementBeforeItTakesThePlace) {
  // The browser's storage as the hook: it sees the new contents under the final name while the
  // old file still stands; its refusal drops the replacement.
  struct Case {
    // What the hook returns: 0 lets the commit go on, any other value is an errno that becomes the
    // stop's RunError.
    int refusal;
    std::string file_after;
    std::optional<RunError> stop;
  };
  const Case cases[] = {
      {0, "new\n", std::nullopt},
      {ENOSPC, "old\n", RunError::DiskFull},
      {EACCES, "old\n", RunError::PermissionDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    WriteFile("vq.cfg", "old\n");
    std::string stored, beside;
    // The hook runs inside CloseFile and notes what each name holds at that moment. It captures
    // this round's locals by reference.
    runtime::SetCommitHook([&](const std::string& written, const std::string& name) {
      stored = ReadFile(written);
      beside = ReadFile(name);
      return c.refusal;
    });
    runtime::OpenFile(1, "vq.cfg", FileMode::WriteText, Module::RUNVQ);
    runtime::WriteText(1, "new\n", Module::RUNVQ);
    auto stop = testing_support::CatchErrorStop([] { runtime::CloseFile(1, Module::RUNVQ); });
    // The stop was caught, so this line is reached in the refused cases too. The hook must be gone
    // before the strings and the case it refers to go out of scope.
    runtime::SetCommitHook(nullptr);
    EXPECT_EQ(stop.has_value() ? std::optional(stop->error) : std::nullopt, c.stop);
    EXPECT_EQ(stored, "new\n");
    EXPECT_EQ(beside, "old\n");
    EXPECT_EQ(ReadFile("vq.cfg"), c.file_after);
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"vq.cfg"});
    // A refused commit still gives up the slot, so the next round can open it again.
    EXPECT_FALSE(runtime::IsOpen(1));
  }
}

TEST_F(FileTable, BinaryCreatesAMissingFileEmptyAndReadsZerosPastTheEnd) {
  runtime::OpenFile(1, "new.pal", FileMode::Binary, Module::ZUBPAL);
  EXPECT_EQ(runtime::FileLength(1, Module::ZUBPAL), 0);
  // The filler is not zero, so the zeros found afterwards must have been written by ReadBytes.
  std::vector<uint8_t> bytes(4, 0xEE);
  runtime::ReadBytes(1, 0, bytes, Module::ZUBPAL);
  EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0));
  runtime::CloseFile(1, Module::ZUBPAL);
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{"new.pal"});
}

TEST_F(FileTable, BinaryKeepsAnExistingFileAndWritesInPlace) {
  WriteFile("logo.gfx", std::string("\x01\x02\x03\x04\x05", 5));
  runtime::OpenFile(1, "logo.gfx", FileMode::Binary, Module::RUNVQ);
  EXPECT_EQ(runtime::FileLength(1, Module::RUNVQ), 5);
  std::vector<uint8_t> bytes(6, 0xEE);
  // From offset 2: three bytes of the file, then zeros where it ends.
  runtime::ReadBytes(1, 2, bytes, Module::RUNVQ);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 4, 5, 0, 0, 0}));
  // The filler is put back because ReadBytesAvailable, unlike ReadBytes, leaves the bytes past the
  // end of the file alone and returns the count instead.
  std::fill(bytes.begin(), bytes.end(), uint8_t{0xEE});
  EXPECT_EQ(runtime::ReadBytesAvailable(1, 2, bytes, Module::RUNVQ), 3u);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{3, 4, 5, 0xEE, 0xEE, 0xEE}));
  // An offset far past the end is no error: it gives a count of 0.
  EXPECT_EQ(runtime::ReadBytesAvailable(1, 99, bytes, Module::RUNVQ), 0u);
  const std::vector<uint8_t> patch{0xAA, 0xBB};
  // Offset 1 turns 02 03 into AA BB. Offset 7 lies past the five bytes, so the file grows to nine
  // and bytes 5 and 6 are filled with zeros.
  runtime::WriteBytes(1, 1, patch, Module::RUNVQ);
  runtime::WriteBytes(1, 7, patch, Module::RUNVQ);
  runtime::CloseFile(1, Module::RUNVQ);
  // The length is given because the expected bytes include zeros, which would otherwise end the
  // literal early.
  EXPECT_EQ(ReadFile("logo.gfx"), std::string("\x01\xAA\xBB\x04\x05\x00\x00\xAA\xBB", 9));
}

TEST_F(FileTable, BinaryThatMustExistReadsAReadOnlyFile) {
  WriteFile("Pal1.Pal", "abc");
  MakeReadOnly("Pal1.Pal");
  // With IfMissing::Fail a Binary open succeeds without write permission.
  runtime::OpenFile(1, "Pal1.Pal", FileMode::Binary, Module::ZUBPAL, IfMissing::Fail);
  std::vector<uint8_t> bytes(3);
  runtime::ReadBytes(1, 0, bytes, Module::ZUBPAL);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST_F(FileTable, OperationsOfTheWrongModeOrOnAClosedSlotStop) {
  WriteFile("a", "x");
  // One slot for each mode, so that every operation below meets a slot opened for something else.
  runtime::OpenFile(1, "a", FileMode::ReadText, Module::RUNVQ);
  runtime::OpenFile(2, "b", FileMode::WriteText, Module::RUNVQ);
  runtime::OpenFile(3, "c", FileMode::Binary, Module::RUNVQ);
  std::vector<uint8_t> bytes(1);
  EXPECT_ERROR_STOP(runtime::WriteText(1, "y", Module::ZUBPAL), RunError::BadFileMode,
                    Module::ZUBPAL);
  EXPECT_ERROR_STOP(runtime::ReadChar(2, Module::RUNVQ), RunError::BadFileMode, Module::RUNVQ);
  EXPECT_ERROR_STOP(runtime::ReadChar(3, Module::RUNVQ), RunError::BadFileMode, Module::RUNVQ);
  EXPECT_ERROR_STOP(runtime::ReadBytes(1, 0, bytes, Module::RUNVQ), RunError::BadFileMode,
                    Module::RUNVQ);
  EXPECT_ERROR_STOP(runtime::FileLength(2, Module::RUNVQ), RunError::BadFileMode, Module::RUNVQ);
  // Slot 9 was never opened, and that gives the same error as a wrong mode.
  EXPECT_ERROR_STOP(runtime::ReadChar(9, Module::RUNVQ), RunError::BadFileMode, Module::RUNVQ);
  // Closing a slot that is not open is harmless.
  runtime::CloseFile(9, Module::RUNVQ);
  EXPECT_FALSE(runtime::IsOpen(9));
}

}  // namespace
