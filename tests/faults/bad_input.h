// SPDX-License-Identifier: GPL-2.0-or-later
// What the damaged start-up file tables share: a good set of files, the one file of a case in its
// place, and what the real program must do with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/held_file.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace bad_input {

namespace fs = std::filesystem;
using testing_support::WriteFile;

inline std::string Sheet(const std::vector<uint16_t>& words, int length_field = -1) {
  return testing_support::SheetFile(words, length_field);
}

inline std::vector<uint16_t> OnePixelSprites(int count) {
  std::vector<uint16_t> words;
  for (int i = 0; i < count; ++i) words.insert(words.end(), {8, 1, 0x00C8});
  return words;
}

// A 2 x 2 and a 3 x 1 sprite: the two the chrome draws.
inline const std::string kGoodSheet = Sheet({16, 2, 0xC8C8, 0xC8C8, 24, 1, 0xC9C9, 0x00C9});
inline const std::string kGoodSettings = " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";

inline std::string GoodPalette() {
  std::string pal;
  for (int i = 0; i < 768; ++i) pal += static_cast<char>(i % 64);
  return pal;
}

inline std::string Settings5(const std::string& fifth) {
  return " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n" + fifth + " \r\n";
}

inline constexpr const char* kSettingsFile = "vq.cfg";
inline constexpr const char* kSheetFile = "logo.gfx";
inline constexpr const char* kPaletteFile = "Pal1.Pal";
inline const std::string kMissing = "<missing>";
inline const std::string kFolder = "<folder>";
// The good file, held open without sharing while the program runs (Windows only).
inline const std::string kHeld = "<held>";

struct BadInput {
  const char* name;
  const char* file;      // the one start-up file that differs from a good set
  std::string contents;  // kMissing: no such file; kFolder: a folder of that name
  const char* error;     // nullptr: a normal run to the frame limit
  const char* module;
  // Whether the stop comes while the file is read, and so names it: a value that only fails when
  // a frame uses it does not.
  bool names_file = true;
  // What the note says of the file, where the file layer found it; nullptr: any words.
  const char* cause = nullptr;
};

inline void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// Puts the case's file in place of the good one, where it is missing, a folder or a file of its
// own contents. Returns why it cannot be made here, or "".
inline std::string PutInPlace(const BadInput& c) {
  if (c.contents == kFolder) {
    fs::remove(c.file);
    fs::create_directory(c.file);
  } else if (c.contents == kMissing) {
    fs::remove(c.file);
  } else if (c.contents != kHeld) {
    WriteFile(c.file, c.contents);
  }
  return "";
}

// The real program with the good set of files but the case's: the error stop with its message,
// module and status 1, or a normal run to the frame limit; never a signal or a hang, and no file
// created or changed. put makes the case's file.
inline void RunWithInput(const BadInput& c, std::string (*put)(const BadInput& c)) {
  testing_support::ScratchDir dir;
  WriteFile(kSettingsFile, kGoodSettings);
  WriteFile(kSheetFile, kGoodSheet);
  WriteFile(kPaletteFile, GoodPalette());
  if (std::string why = put(c); !why.empty()) GTEST_SKIP() << why;
  const auto before = recorder_child::Snapshot(dir.path());

  recorder_child::Outcome run;
  {
    std::optional<testing_support::HeldFile> held;
    if (c.contents == kHeld) {
      held.emplace(c.file);
      if (!held->WhyNot().empty()) GTEST_SKIP() << held->WhyNot();
    }
    run = recorder_child::RunRecorder(dir.path(), {"--frames", "4"});
  }

  ASSERT_FALSE(run.timed_out) << "hang";
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.err;
  if (c.error == nullptr) {
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.exit_status, 1);
    const std::string what = c.cause != nullptr       ? c.cause
                             : c.contents == kMissing ? "no such file"
                                                      : "[a-z ]+";
    const std::string folder = testing_support::ShownPath(fs::current_path());
    const std::string note = c.names_file ? recorder_child::NotePattern(c.file, folder, what) : "";
    EXPECT_TRUE(std::regex_match(run.err,
                                 std::regex(recorder_child::StopPattern(c.error, c.module) + note)))
        << "stderr: " << run.err;
  }
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(recorder_child::Snapshot(dir.path()), before);
}

}  // namespace bad_input
