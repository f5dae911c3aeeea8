// SPDX-License-Identifier: GPL-2.0-or-later
// The programs on Windows without standard handles (started detached, with none given) and with
// output into a pipe whose reader is gone: each runs to its own end with the status it chooses,
// and no file takes the place of a missing handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "tests/support/child_process.h"
#include "tests/support/child_process_windows.h"
#include "tests/support/recorder_outputs.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_outputs::GifFrames;
using recorder_outputs::kQuitKeys;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ReadFile;
using testing_support::ScratchDir;

struct Ended {
  bool started = false;
  bool timed_out = false;
  DWORD exit_code = 0;
};

// Runs the program of the build all[0] with its arguments in dir, with exactly the standard
// handles given (nullptr: none), without a console, until it ends or a minute has passed.
Ended RunWithHandles(const fs::path& dir, std::vector<std::string> all, HANDLE in, HANDLE out,
                     HANDLE err) {
  Ended ended;
  all[0] = recorder_child::ProgramOfBuild(all[0]);
  const recorder_child::StartedChild child =
      recorder_child::StartChild(all, dir, in, out, err, DETACHED_PROCESS);
  ended.started = static_cast<bool>(child.process);
  if (!ended.started) return ended;
  if (WaitForSingleObject(child.process.get(), 60'000) != WAIT_OBJECT_0) {
    ended.timed_out = true;
    TerminateJobObject(child.job.get(), 255);
    WaitForSingleObject(child.process.get(), INFINITE);
  }
  GetExitCodeProcess(child.process.get(), &ended.exit_code);
  return ended;
}

std::vector<std::string> QuitAfterAGif() {
  std::vector<std::string> all = {"runvq-record", "--frames", "200", "--gif", "g.gif"};
  all.insert(all.end(), kQuitKeys.begin(), kQuitKeys.end());
  return all;
}

TEST(NoStandardHandles, NoFileTakesTheirPlace) {
  struct Case {
    const char* name;
    std::vector<std::string> all;
    void (*check)(const fs::path& dir);
  };
  const Case cases[] = {
      {"the recorder", QuitAfterAGif(),
       [](const fs::path& dir) {
         EXPECT_EQ(GifFrames(dir / "g.gif"), 50);
         EXPECT_EQ(ReadFile(dir / "g.gif").find("SCREEN 0"), std::string::npos);
       }},
      {"paltool convert",
       {"paltool", "convert", "Pal1.Pal", "out.pal", "--to", "pal"},
       [](const fs::path& dir) { EXPECT_EQ(fs::file_size(dir / "out.pal"), 1024u); }},
      {"gfxtool unpack",
       {"gfxtool", "unpack", "logo.gfx", "u"},
       [](const fs::path& dir) {
         imageio::IndexedImage image;
         EXPECT_EQ(imageio::ReadIndexedPng((dir / "u/sprite0002.png").string(), image), "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    const Ended run = RunWithHandles(dir.path(), c.all, nullptr, nullptr, nullptr);
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0u);
    c.check(dir.path());
  }
}

// The reader of the pipe is gone before the closing lines or the error's text are written:
// the program's status is its own.
TEST(ClosedPipeOnWindows, LeavesTheStatusAsItWas) {
  struct Case {
    const char* name;
    bool files;  // all start-up files; else the sheet is missing: "File not found"
    bool errors_too;
    std::vector<std::string> all;
    DWORD status;
  };
  std::vector<std::string> closing = {"runvq-record", "--frames", "200"};
  closing.insert(closing.end(), kQuitKeys.begin(), kQuitKeys.end());
  const Case cases[] = {
      {"closing lines", true, false, closing, 0},
      {"error stop on stderr", false, true, {"runvq-record"}, 1},
      {"stopped at --frames", true, false, {"runvq-record", "--frames", "30"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    if (!c.files) fs::remove(dir.path() / "logo.gfx");
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(&reader, &writer, &inherit, 0));
    CloseHandle(reader);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, OPEN_EXISTING, 0, nullptr);
    const Ended run =
        RunWithHandles(dir.path(), c.all, nullptr, writer, c.errors_too ? writer : nul);
    CloseHandle(writer);
    CloseHandle(nul);
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, c.status);
  }
}

}  // namespace
