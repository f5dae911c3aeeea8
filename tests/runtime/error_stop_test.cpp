// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's message, its address and how it ends the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "runtime/file_cause.h"
#include "runtime/file_table.h"
#include "runtime/stop_site.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

using runtime::ErrorStopped;
using runtime::Module;
using runtime::RunError;

TEST(ErrorStopMessage, LaysOutTextModuleAndAddress) {
  struct Case {
    ErrorStopped stop;
    const char* expected;
  };
  const Case cases[] = {
      {{RunError::FileNotFound, Module::ZUBPAL, 0x1A2B, 0x00FF},
       "\nFile not found in module ZUBPAL   at address 1A2B:00FF\n"},
      {{RunError::SubscriptOutOfRange, Module::RUNVQ, 0xABCD, 0xEF01},
       "\nSubscript out of range in module RUNVQ    at address ABCD:EF01\n"},
      {{RunError::Overflow, Module::ZUBKGEN, 0x0000, 0x0007},
       "\nOverflow in module ZUBKGEN  at address 0000:0007\n"},
      {{RunError::DiskFull, Module::RUNVQ, 0xFFFF, 0xFFFF},
       "\nDisk full in module RUNVQ    at address FFFF:FFFF\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.stop.Message(), c.expected);
}

TEST(ErrorStopMessage, NamesEveryErrorOfTheRuntime) {
  struct Case {
    RunError error;
    const char* text;
  };
  const Case cases[] = {
      {RunError::FileNotFound, "File not found"},
      {RunError::InputPastEndOfFile, "Input past end of file"},
      {RunError::SubscriptOutOfRange, "Subscript out of range"},
      {RunError::BadFileMode, "Bad file mode"},
      {RunError::Overflow, "Overflow"},
      {RunError::OutOfMemory, "Out of memory"},
      {RunError::DiskFull, "Disk full"},
      {RunError::FileAlreadyOpen, "File already open"},
      {RunError::IllegalFunctionCall, "Illegal function call"},
      {RunError::PathNotFound, "Path not found"},
      {RunError::PermissionDenied, "Permission denied"},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::ErrorText(c.error), c.text);
  EXPECT_EQ(runtime::ModuleName(Module::RUNVQ), "RUNVQ");
  EXPECT_EQ(runtime::ModuleName(Module::ZUBPAL), "ZUBPAL");
  EXPECT_EQ(runtime::ModuleName(Module::ZUBKGEN), "ZUBKGEN");
}

// The site's own number is the offset, and the calling file's own name the segment.
TEST(ErrorStopAddress, NamesTheFileAndTheSitesNumber) {
  auto stop = testing_support::CatchErrorStop(
      [] { runtime::ErrorStop(RunError::BadFileMode, Module::ZUBKGEN, runtime::Site(0x2A)); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->error, RunError::BadFileMode);
  EXPECT_EQ(stop->module, Module::ZUBKGEN);
  EXPECT_EQ(stop->segment, runtime::SegmentOf("error_stop_test.cpp"));
  EXPECT_EQ(stop->offset, 0x2A);
  // Without a site of its own (a test's or a tool's call): 0000:0000.
  stop = testing_support::CatchErrorStop(
      [] { runtime::ErrorStop(RunError::BadFileMode, Module::ZUBKGEN); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->segment, 0);
  EXPECT_EQ(stop->offset, 0);
}

TEST(ErrorStopAddress, SegmentDependsOnlyOnTheFilesOwnName) {
  static_assert(runtime::SegmentOf("/build/a/frontend/menu.cpp") == runtime::SegmentOf("menu.cpp"));
  EXPECT_EQ(runtime::SegmentOf("frontend/menu.cpp"), runtime::SegmentOf("/x/y/menu.cpp"));
  EXPECT_NE(runtime::SegmentOf("menu.cpp"), runtime::SegmentOf("starfield.cpp"));
  EXPECT_NE(runtime::SegmentOf("palette.cpp"), runtime::SegmentOf("fades.cpp"));
}

// The stop's note names the innermost live cause and the current folder (as the system's users
// spell it: with backslashes on Windows); none outside a cause.
TEST(FileCause, NamesTheInnermostFileAndTheCurrentFolder) {
  testing_support::ScratchDir dir;
  const std::string folder = testing_support::ShownPath(std::filesystem::current_path());
  auto note_of = [](RunError error) {
    try {
      runtime::ErrorStop(error, Module::RUNVQ);
    } catch (const ErrorStopped& stop) {
      return stop.note;
    }
    return std::string("no stop");
  };
  EXPECT_EQ(note_of(RunError::FileNotFound), "");
  {
    runtime::FileCause outer("vq.cfg");
    {
      runtime::FileCause inner("logo.gfx");
      EXPECT_EQ(note_of(RunError::FileNotFound), "logo.gfx in " + folder + ": no such file");
    }
    EXPECT_EQ(note_of(RunError::Overflow), "vq.cfg in " + folder + ": damaged");
    EXPECT_EQ(note_of(RunError::DiskFull), "vq.cfg in " + folder + ": no room to save it");
  }
  EXPECT_EQ(note_of(RunError::Overflow), "");
}

// In a window the prompt is shown there, and no key is waited for at a terminal (there may be
// one: the test runs as it was started). The replacements of files being written are dropped.
TEST(FinishErrorStop, InAWindowShowsThePromptThereAndDropsPendingReplacements) {
  testing_support::ScratchDir dir;
  testing_support::WriteFile("vq.cfg", "old\n");
  runtime::OpenFile(1, "vq.cfg", runtime::FileMode::WriteText, Module::RUNVQ);
  runtime::OpenFile(2, "new.txt", runtime::FileMode::WriteText, Module::RUNVQ);
  runtime::WriteText(1, "new\n", Module::RUNVQ);
  runtime::WriteText(2, "new\n", Module::RUNVQ);
  std::string seen;
  runtime::SetKeyWaiter([&](std::string_view text) {
    seen = text;
    return true;
  });
  testing::internal::CaptureStderr();
  const int status = runtime::FinishErrorStop({RunError::DiskFull, Module::RUNVQ, 1, 2});
  const std::string err = testing::internal::GetCapturedStderr();
  runtime::SetKeyWaiter(nullptr);
  EXPECT_EQ(status, 1);
  const std::string message = "\nDisk full in module RUNVQ    at address 0001:0002\n";
  EXPECT_EQ(seen, message + "\nHit any key to return to system");
  EXPECT_EQ(err.substr(0, message.size()), message);
  EXPECT_FALSE(runtime::IsOpen(1));
  EXPECT_FALSE(runtime::IsOpen(2));
  EXPECT_EQ(testing_support::ReadFile("vq.cfg"), "old\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"vq.cfg"});
}

// The window's 80 columns: a row ends between words, where there are any; a word too long for a
// row is broken inside it; a row that fills the screen's width needs no line end of its own.
TEST(BreakIntoRows, BreaksBetweenWordsWithinTheColumns) {
  const std::string word79(79, 'w');
  const std::string word80(80, 'w');
  struct Case {
    const char* why;
    std::string line;
    std::string rows;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "a b c", "a b c\n"},
      {"at the last blank before the edge", std::string(70, 'a') + " bbbbbbbbbbbb cc",
       std::string(70, 'a') + "\nbbbbbbbbbbbb cc\n"},
      {"a word that ends at the edge stays", word80 + " next", word80 + "next\n"},
      {"a row of 79 and its blank", word79 + " next", word79 + "\nnext\n"},
      {"a word longer than a row", std::string(85, 'p') + " x", std::string(80, 'p') + "ppppp x\n"},
      {"a line that fills the row exactly", word80, word80},
  };
  for (const Case& c : cases) EXPECT_EQ(runtime::BreakIntoRows(c.line, 80), c.rows) << c.why;
  // Every row of a long line of words is at most 80 wide and no word is cut.
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  words.pop_back();
  const std::string rows = runtime::BreakIntoRows(words, 80);
  // The rows as an 80-column screen shows them: a row ends at a line end or when full.
  std::vector<std::string> shown(1);
  for (char c : rows) {
    if (c == '\n') {
      shown.emplace_back();
    } else {
      if (shown.back().size() == 80) shown.emplace_back();
      shown.back() += c;
    }
  }
  if (shown.back().empty()) shown.pop_back();
  std::string joined;
  for (const std::string& row : shown) joined += (joined.empty() ? "" : " ") + row;
  EXPECT_EQ(joined, words);
}

// The window shows what standard error shows below the message: the note naming the file and
// folder, and the advice, each broken into the screen's rows between words.
TEST(FinishErrorStop, InAWindowShowsTheNoteAndTheAdvice) {
  std::string seen;
  runtime::SetKeyWaiter([&](std::string_view text) {
    seen = text;
    return true;
  });
  const std::string folder = "/home/player/games/" + std::string(30, 'g');
  const std::string note = "vq.EXE in " + folder +
                           ": a DOS program, which runs here only in a "
                           "DOS PC emulator";
  const std::string advice =
      "no DOS PC emulator found: install one (on Debian: apt install "
      "dosbox) or set game_runner (in window.cfg, or --game-runner CMD)";
  testing::internal::CaptureStderr();
  runtime::FinishErrorStop({RunError::BadFileMode, Module::RUNVQ, 0x81C1, 2, note, advice});
  testing::internal::GetCapturedStderr();
  runtime::SetKeyWaiter(nullptr);
  EXPECT_EQ(seen,
            "\nBad file mode in module RUNVQ    at address 81C1:0002\n"
            "vq.EXE in /home/player/games/gggggggggggggggggggggggggggggg: a DOS program,\n"
            "which runs here only in a DOS PC emulator\n"
            "no DOS PC emulator found: install one (on Debian: apt install dosbox) or set\n"
            "game_runner (in window.cfg, or --game-runner CMD)\n"
            "\nHit any key to return to system");
}

}  // namespace
