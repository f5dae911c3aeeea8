// SPDX-License-Identifier: GPL-2.0-or-later
// The programs on Windows without standard handles (started detached, with none given) and with
// output into a pipe whose reader is gone: each runs to its own end with the status it chooses,
// and no file takes the place of a missing handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "runtime/platform/windows_support.h"
#include "tests/support/child_process.h"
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
  std::wstring line = runtime::platform::CommandLine(all);
  std::vector<HANDLE> given;
  for (HANDLE h : {in, out, err}) {
    if (h != nullptr && std::find(given.begin(), given.end(), h) == given.end()) given.push_back(h);
  }
  SIZE_T list_bytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_bytes);
  std::vector<char> list(list_bytes);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_bytes)) return ended;
  if (!given.empty()) {
    UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, given.data(),
                              given.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = err;
  startup.lpAttributeList = attributes;
  PROCESS_INFORMATION info{};
  ended.started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, !given.empty(),
                                 EXTENDED_STARTUPINFO_PRESENT | DETACHED_PROCESS, nullptr,
                                 dir.wstring().c_str(), &startup.StartupInfo, &info);
  DeleteProcThreadAttributeList(attributes);
  if (!ended.started) return ended;
  if (WaitForSingleObject(info.hProcess, 60'000) != WAIT_OBJECT_0) {
    ended.timed_out = true;
    TerminateProcess(info.hProcess, 255);
    WaitForSingleObject(info.hProcess, INFINITE);
  }
  GetExitCodeProcess(info.hProcess, &ended.exit_code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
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
