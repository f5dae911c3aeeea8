// SPDX-License-Identifier: GPL-2.0-or-later
// vq.cfg: the bytes written, the reader's item rules, and every way reading or writing can fail.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend/program.h"
#include "frontend/settings_file.h"
#include "frontend/state.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using runtime::Module;
using runtime::RunError;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The Options screen's defaults; an old file holding them, for the failure cases.
constexpr frontend::SettingsRecord kOld = {100, 60, 50, 2400, 960};
const std::string kOldBytes =
    " 100 \r\n"
    " 60 \r\n"
    " 50 \r\n"
    " 2400 \r\n"
    " 960 \r\n";

std::string Show(const frontend::SettingsRecord& s) {
  return std::to_string(s.stars) + "," + std::to_string(s.explosions) + "," +
         std::to_string(s.particles) + "," + std::to_string(s.speedDelay) + "," +
         std::to_string(s.menuStars);
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { frontend::ResetToProgramStart(); }
  void TearDown() override { frontend::ResetToProgramStart(); }
  testing_support::ScratchDir dir_;
};

TEST_F(SettingsFile, WritesFiveLinesOfSignDigitsSpaceCrLf) {
  struct Case {
    frontend::SettingsRecord values;
    std::string bytes;
  };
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
  EXPECT_EQ(cases[0].bytes.size(), 34u);
  EXPECT_EQ(cases[1].bytes.size(), 30u);
}

TEST_F(SettingsFile, ReadsBackWhatItWrote) {
  const frontend::SettingsRecord values[] = {
      kOld, {20, 12, 10, 0, 240}, {-32768, 32767, -1, 0, 2401}};
  for (const frontend::SettingsRecord& v : values) {
    frontend::state.Settings = v;
    frontend::WriteSettings();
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
    EXPECT_EQ(ReadFile("vq.cfg"), c.bytes);
    runtime::AbandonAllFiles();
  }
}

TEST_F(SettingsFile, MissingFileIsNotFoundAndNothingIsCreated) {
  EXPECT_ERROR_STOP(frontend::ReadSettings(), RunError::FileNotFound, Module::RUNVQ);
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

TEST_F(SettingsFile, LongerOldFileIsReplacedByExactlyFiveLines) {
  WriteFile("vq.cfg", " 1 \r\n 2 \r\n 3 \r\n 4 \r\n 5 \r\n 6 \r\n 7 \r\n");
  fs::permissions("vq.cfg", fs::perms(0640));
  frontend::state.Settings = {20, 12, 10, 0, 240};
  frontend::WriteSettings();
  EXPECT_EQ(ReadFile("vq.cfg"), " 20 \r\n 12 \r\n 10 \r\n 0 \r\n 240 \r\n");
  EXPECT_EQ(fs::status("vq.cfg").permissions(), fs::perms(0640));
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
}

TEST_F(SettingsFile, WritingCreatesAMissingFile) {
  frontend::state.Settings = kOld;
  frontend::WriteSettings();
  EXPECT_EQ(ReadFile("vq.cfg"), kOldBytes);
  EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
}

TEST_F(SettingsFile, FolderGoneIsPathNotFound) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(dir_.path() / "gone");
  frontend::state.Settings = kOld;
  EXPECT_ERROR_STOP(frontend::WriteSettings(), RunError::PathNotFound, Module::RUNVQ);
  EXPECT_ERROR_STOP(frontend::ReadSettings(), RunError::PathNotFound, Module::RUNVQ);
  fs::current_path(dir_.path());
  EXPECT_TRUE(Entries(dir_.path()).empty());
}

// Real failures need a process of their own: a file size limit, or a user that permissions bind
// (root writes through them).
constexpr int kReturned = 200;
constexpr int kSetupFailed = 201;
constexpr uid_t kNobody = 65534;

struct ChildOutcome {
  bool setup_failed = false;
  bool stopped = false;
  RunError error = RunError::FileNotFound;
};

template <class Setup>
ChildOutcome WriteSettingsInChild(Setup setup) {
  pid_t pid = fork();
  if (pid == 0) {
    int code = kReturned;
    if (!setup()) _exit(kSetupFailed);
    try {
      frontend::WriteSettings();
    } catch (const runtime::ErrorStopped& stop) {
      code = static_cast<int>(stop.error);
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ChildOutcome outcome;
  if (!WIFEXITED(status)) {
    ADD_FAILURE() << "child did not exit, status " << status;
    return outcome;
  }
  int code = WEXITSTATUS(status);
  outcome.setup_failed = code == kSetupFailed;
  outcome.stopped = code != kReturned && code != kSetupFailed;
  if (outcome.stopped) outcome.error = static_cast<RunError>(code);
  return outcome;
}

// SIGXFSZ left at its default action, as a shell's limit leaves it: the save must not die of it.
bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_DFL);
  rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool BecomeUnprivileged() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

TEST_F(SettingsFile, FileSizeLimitIsDiskFullAndKeepsTheOldFile) {
  // 0: the first line fails; 10: the second line is cut short, then refused.
  for (rlim_t limit : {rlim_t{0}, rlim_t{10}}) {
    SCOPED_TRACE(limit);
    WriteFile("vq.cfg", kOldBytes);
    frontend::state.Settings = {20, 12, 10, 0, 240};
    ChildOutcome outcome = WriteSettingsInChild([&] { return LimitFileSize(limit); });
    ASSERT_FALSE(outcome.setup_failed);
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(runtime::ErrorText(outcome.error), runtime::ErrorText(RunError::DiskFull));
    EXPECT_EQ(ReadFile("vq.cfg"), kOldBytes);
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
  }
}

TEST_F(SettingsFile, ReadOnlyFileOrFolderIsRefusedAndKeepsTheOldFile) {
  struct Case {
    const char* why;
    fs::perms file;
    fs::perms folder;
  };
  const Case cases[] = {
      {"read-only file", fs::perms(0444), fs::perms(0755)},
      {"read-only folder", fs::perms(0644), fs::perms(0555)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile("vq.cfg", kOldBytes);
    if (geteuid() == 0) {
      ASSERT_EQ(chown(dir_.path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(chown("vq.cfg", kNobody, kNobody), 0);
    }
    fs::permissions("vq.cfg", c.file);
    fs::permissions(dir_.path(), c.folder);
    frontend::state.Settings = {20, 12, 10, 0, 240};
    ChildOutcome outcome = WriteSettingsInChild(BecomeUnprivileged);
    fs::permissions(dir_.path(), fs::perms(0755));
    fs::permissions("vq.cfg", fs::perms(0644));
    if (outcome.setup_failed) GTEST_SKIP() << "cannot drop root privileges here";
    ASSERT_TRUE(outcome.stopped);
    EXPECT_EQ(runtime::ErrorText(outcome.error), runtime::ErrorText(RunError::PermissionDenied));
    EXPECT_EQ(ReadFile("vq.cfg"), kOldBytes);
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"vq.cfg"});
  }
}

}  // namespace
