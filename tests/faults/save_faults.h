// SPDX-License-Identifier: GPL-2.0-or-later
// What the save fault tables share: the settings saved by the real program after a run through
// the Options screen, and what a save under a fault must and must not do.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace save_faults {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using testing_support::WriteFile;

// Where the save's operations stand: a stop with this segment is not one of start-up's.
inline constexpr const char* kSaver = "settings_file.cpp";

// Stars 500 is clamped to 200 by the Options screen, so a save shows in the file.
inline const std::string kOldSettings = " 500 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";
inline const std::string kSavedSettings = " 200 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";

// Down twice to "Options", Enter, then Esc once the frame is at rest there (40 frames of glide).
inline const std::vector<std::string> kSaveRun = {
    "--key", "2:down", "--key", "2:down", "--key", "2:enter", "--key", "80:esc", "--frames", "120"};

inline void WriteStartUpFiles(const fs::path& dir) {
  WriteFile(dir / "vq.cfg", kOldSettings);
  // Two 1 x 1 sprites.
  WriteFile(dir / "logo.gfx",
            std::string("\xFD\0\0\0\0\x0C\0\x08\0\x01\0\x05\0\x08\0\x01\0\x06\0", 19));
  WriteFile(dir / "Pal1.Pal", std::string(768, '\x20'));
}

struct Fault {
  const char* name;
  // Before the run, in the test: makes the fault; returns why it cannot be made here, or "".
  std::string (*prepare)(const fs::path& dir);
  const char* error;       // nullptr: nothing refuses, the save goes through
  const char* shell = "";  // the shell's commands before it starts the recorder (POSIX)
  bool as_nobody = false;  // run as an unprivileged user (POSIX)
};

inline void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

using RunSave = Outcome (*)(const fs::path& dir, const Fault& f);

inline Outcome RunDirectly(const fs::path& dir, const Fault&) {
  return recorder_child::RunRecorder(dir, kSaveRun);
}

// The save under the fault: the old vq.cfg stays as it was, no temporary file is left, and the
// error stop names the refusal. undo, when given, takes away what the fault put on the system.
inline void SaveUnderFault(const Fault& f, RunSave run,
                           void (*undo)(const fs::path& dir) = nullptr) {
  testing_support::ScratchDir dir;
  WriteStartUpFiles(dir.path());
  if (std::string why_not = f.prepare(dir.path()); !why_not.empty()) {
    if (undo != nullptr) undo(dir.path());
    GTEST_SKIP() << why_not;
  }
  auto expected = recorder_child::Snapshot(dir.path());
  const Outcome outcome = run(dir.path(), f);
  const auto after = recorder_child::Snapshot(dir.path());
  if (undo != nullptr) undo(dir.path());
  // A read-only file or folder would outlast the test: Windows removes neither.
  std::error_code ec;
  fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  if (fs::is_regular_file(fs::symlink_status(dir.path() / "vq.cfg"))) {
    fs::permissions(dir.path() / "vq.cfg", fs::perms::owner_write, fs::perm_options::add, ec);
  }

  ASSERT_FALSE(outcome.setup_failed) << "the child could not set the fault up";
  ASSERT_FALSE(outcome.timed_out);
  ASSERT_EQ(outcome.signal, 0) << outcome.err;
  if (f.error == nullptr) {
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    expected["vq.cfg"] = kSavedSettings;
  } else {
    EXPECT_EQ(outcome.exit_status, 1);
    const std::string pattern =
        recorder_child::StopPattern(f.error, "RUNVQ", kSaver) +
        recorder_child::NotePattern("vq.cfg", testing_support::ShownPath(dir.path()));
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex(pattern))) << "stderr: " << outcome.err;
  }
  EXPECT_EQ(after, expected);
}

}  // namespace save_faults
