// SPDX-License-Identifier: GPL-2.0-or-later
// vq.cfg: the bytes written, the reader's item rules, and the ways reading or writing fails on
// every system.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend/settings_file.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/held_file.h"
#include "tests/support/test_support.h"

namespace {

using namespace settings_test;

// Runs the settings save and load on a real vq.cfg in a scratch folder and compares exact bytes,
// the record read back, or the error that stops the call. Values travel through the global
// frontend::state.Settings: a test fills it before WriteSettings, and a test of the values read
// clears it before ReadSettings. After a successful call in the loops, file slot 1 must be closed
// again. Where more reads or writes follow an expected stop in the same loop or block,
// runtime::AbandonAllFiles comes first, so one failure cannot spill into the next check.
std::string Show(const frontend::SettingsRecord& s) {
  return std::to_string(s.stars) + "," + std::to_string(s.explosions) + "," +
         std::to_string(s.particles) + "," + std::to_string(s.speedDelay) + "," +
         std::to_string(s.menuStars);
}

TEST_F(SettingsFile, WritesFiveLinesOfSignDigitsSpaceCrLf) {
  struct Case {
    frontend::SettingsRecord values;
    std::string bytes;
  };
  // The first byte of a line is the sign's place: a space for zero and up, a minus below zero. So
  // 7 is written as a space, the digit, a space and CR LF, while -460 has its minus where that
  // first space would be.
  const Case cases[] = {
      {{100, 60, 50, 2400, 960}, kOldBytes},
      {{20, 12, 10, 0, 240}, " 20 \r\n 12 \r\n 10 \r\n 0 \r\n 240 \r\n"},
      {{200, 120, 100, 4800, 2400}, " 200 \r\n 120 \r\n 100 \r\n 4800 \r\n 2400 \r\n"},
      {{-1, -32768, 32767, -460, 7}, "-1 \r\n-32768 \r\n 32767 \r\n-460 \r\n 7 \r\n"},
  };
  for (const Case& c : cases) {
    frontend::state.Settings = c.values;
    frontend::WriteSettings();
    EXPECT_EQ(ReadFile("vq.cfg"), c.bytes) << Show(c.values);
    EXPECT_FALSE(runtime::IsOpen(1));
  }
  // The defaults take 7 + 6 + 6 + 8 + 7 bytes: 100 needs a sign place, three digits, a space, CR
  // and LF. The second case takes 6 + 6 + 6 + 5 + 7.
  EXPECT_EQ(cases[0].bytes.size(), 34u);
  EXPECT_EQ(cases[1].bytes.size(), 30u);
}

TEST_F(SettingsFile, ReadsBackWhatItWrote) {
  // The third record holds both ends of the 16-bit range, which must survive the trip through
  // text.
  const frontend::SettingsRecord values[] = {
      kOld, {20, 12, 10, 0, 240}, {-32768, 32767, -1, 0, 2401}};
  for (const frontend::SettingsRecord& v : values) {
    frontend::state.Settings = v;
    frontend::WriteSettings();
    // Without this reset the saved values would still be in the record, and a reader that stored
    // nothing would pass.
    frontend::state.Settings = {};
    frontend::ReadSettings();
    EXPECT_EQ(frontend::state.Settings, v) << Show(frontend::state.Settings) << " vs " << Show(v);
    EXPECT_FALSE(runtime::IsOpen(1));
  }
}

TEST_F(SettingsFile, ReaderItemRules) {
  struct Case {
    const char* why;
    std::string bytes;
    frontend::SettingsRecord expected;
  };
  // A comma, a CR or spaces after the digits end an item, and spaces next to a comma or CR LF
  // belong to the same separator. A lone LF ends nothing: it drops out, so 1 to 5 on LF lines
  // followed by a comma read as 12345. Other bytes after the digits are skipped up to the
  // separator, which is why "3-4" gives 3 and the 2 after a tab is lost.
  const Case cases[] = {
      {"one line, commas", "100,60,50,2400,960", kOld},
      {"one line, spaces", "100 60  50   2400 960", kOld},
      {"mixed separators", "  100 ,60\r\n50   2400 \r\n 960", kOld},
      {"lone CR ends an item", "1\r2\r3\r4\r5", {1, 2, 3, 4, 5}},
      {"rest after the fifth value ignored", "1,2,3,4,5,x,\r\n99999", {1, 2, 3, 4, 5}},
      {"lone LFs run the numbers together", "1\n2\n3\n4\n5,6,7,8,9", {12345, 6, 7, 8, 9}},
      {"LF at the start of an item", "1\r\n\n2,3,4,5", {1, 2, 3, 4, 5}},
      {"what follows the digits is ignored", "12abc,3-4,5\n,6,7", {12, 3, 5, 6, 7}},
      {"signs and leading zeros", "+7,-7,-32768,32767,007", {7, -7, -32768, 32767, 7}},
      {"tab is part of an item", "1\t2,3,4,5,6", {1, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    WriteFile("vq.cfg", c.bytes);
    frontend::state.Settings = {};
    frontend::ReadSettings();
    EXPECT_EQ(frontend::state.Settings, c.expected)
        << c.why << ": got " << Show(frontend::state.Settings);
    EXPECT_FALSE(runtime::IsOpen(1)) << c.why;
  }
}

TEST_F(SettingsFile, ReaderErrorStops) {
  struct Case {
    const char* why;
    std::string bytes;
    RunError error;
  };
  // The error tells the cases apart: too few items run past the end, a number outside -32768 to
  // 32767 overflows, and an item without a leading number is a bad file mode. With LF alone, 20,
  // 12, 10, 0 and 240 join into 2012100240, hence an overflow and not a missing item.
  const Case cases[] = {
      {"four values", " 20 \r\n 12 \r\n 10 \r\n 0 \r\n", RunError::InputPastEndOfFile},
      {"four values and a comma", "1,2,3,4,", RunError::InputPastEndOfFile},
      {"four values and spaces", "1,2,3,4   ", RunError::InputPastEndOfFile},
      {"empty file", "", RunError::InputPastEndOfFile},
      {"one past the top", "32768,1,2,3,4", RunError::Overflow},
      {"one past the bottom", "1,2,3,4,-32769", RunError::Overflow},
      {"many digits", "1,2,99999999999999999999999,3,4", RunError::Overflow},
      {"LF-only lines run into one number", "20\n12\n10\n0\n240\n", RunError::Overflow},
      // An empty item, or one that does not begin with a number.
      {"comma before CR LF leaves an empty item", "1,\r\n2,3,4,5", RunError::BadFileMode},
      {"comma after CR LF starts an empty item", "1\r\n,3,4,5,6", RunError::BadFileMode},
      {"two commas", "1,,3,4,5,6", RunError::BadFileMode},
      {"blank line", "1\r\n\r\n3\r\n4\r\n5", RunError::BadFileMode},
      {"LF line ends with spaces", " 100 \n 60 \n 50 \n 2400 \n 960 \n", RunError::BadFileMode},
      {"letters", "abc,2,3,4,5", RunError::BadFileMode},
      {"sign without digits", "1,-x,3,4,5", RunError::BadFileMode},
      {"lone plus", "1,2,+,4,5", RunError::BadFileMode},
      {"byte-order mark", "\xEF\xBB\xBF 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n",
       RunError::BadFileMode},
      {"non-number in the fifth item", "1,2,3,4,x", RunError::BadFileMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile("vq.cfg", c.bytes);
    EXPECT_ERROR_STOP(frontend::ReadSettings(), c.error, Module::RUNVQ);
    // A refused read must leave the file as it was.
    EXPECT_EQ(ReadFile("vq.cfg"), c.bytes);
    runtime::AbandonAllFiles();
  }
}

TEST_F(SettingsFile, MissingFileIsNotFoundAndNothingIsCreated) {
  EXPECT_ERROR_STOP(frontend::ReadSettings(), RunError::FileNotFound, Module::RUNVQ);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

TEST_F(SettingsFile, LongerOldFileIsReplacedByExactlyFiveLines) {
  // Seven lines of 5 bytes make 35, and the new contents take 30. A save that wrote over the old
  // bytes without cutting the file would leave the line with 7 at the end.
  WriteFile("vq.cfg", " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n");
  // What the system makes of 0640: itself on POSIX, a file that may be written on Windows.
  fs::permissions("vq.cfg", fs::perms(0640));
  const fs::perms mode = fs::status("vq.cfg").permissions();
  frontend::state.Settings = {20, 12, 10, 0, 240};
  frontend::WriteSettings();
  EXPECT_EQ(ReadFile("vq.cfg"), " 20 \r\n 12 \r\n 10 \r\n 0 \r\n 240 \r\n");
  EXPECT_EQ(fs::status("vq.cfg").permissions(), mode);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
}

TEST_F(SettingsFile, WritingCreatesAMissingFile) {
  frontend::state.Settings = kOld;
  frontend::WriteSettings();
  ExpectOnlyVqCfg(kOldBytes);
}

// A file with no write permission at all (the read-only attribute on Windows) binds even a
// process that permissions do not: the save is refused and the old file stays.
TEST_F(SettingsFile, ReadOnlyFileIsRefusedAndKept) {
  WriteFile("vq.cfg", kOldBytes);
  fs::permissions("vq.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // These values differ from the old file's, so a save that got through would show in the bytes.
  frontend::state.Settings = {20, 12, 10, 0, 240};
  EXPECT_ERROR_STOP(frontend::WriteSettings(), RunError::PermissionDenied, Module::RUNVQ);
  // Windows does not delete a read-only file, so the write permission comes back before the test
  // ends.
  fs::permissions("vq.cfg", fs::perms::owner_write, fs::perm_options::add);
  ExpectOnlyVqCfg(kOldBytes);
}

// A file another program holds open without sharing may be neither read nor replaced now.
TEST_F(SettingsFile, FileHeldOpenIsRefusedAndKept) {
  WriteFile("vq.cfg", kOldBytes);
  {
    // The inner block ends the life of held before the file is read back below; inside it, even
    // this test's own read would be refused.
    testing_support::HeldFile held("vq.cfg");
    if (!held.WhyNot().empty()) GTEST_SKIP() << held.WhyNot();
    frontend::state.Settings = {20, 12, 10, 0, 240};
    EXPECT_ERROR_STOP(frontend::WriteSettings(), RunError::PermissionDenied, Module::RUNVQ);
    runtime::AbandonAllFiles();
    EXPECT_ERROR_STOP(frontend::ReadSettings(), RunError::PermissionDenied, Module::RUNVQ);
    runtime::AbandonAllFiles();
  }
  ExpectOnlyVqCfg(kOldBytes);
}

}  // namespace
