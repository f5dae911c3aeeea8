// SPDX-License-Identifier: GPL-2.0-or-later
// Each of the console programs, running, meets an unhandled exception: a thread of its own runs
// a few bytes of faulting code, put into it from outside as a fault in any of its threads would
// be. It names itself, its version and the exception, says where to report it, and then leaves
// the process to the system's end for it: the exception's code as its exit code (under wine, in
// a prefix that starts no debugger for it, as scripts/tools/wine_run.sh makes them). The tools are
// kept running by a consumer that does not read their output, as a stalled pager would; the
// recorder runs on the real clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/crash_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/child_process_windows.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Handle;

struct Program {
  const char* name;
  std::vector<std::string> args;
};

struct Fault {
  const char* name;
  std::vector<uint8_t> code;  // x86-64, run as a thread's start
  const char* text;
  DWORD exception;
};

const Fault kFaults[] = {
    {"a read of address 0",
     {0x48, 0x8B, 0x04, 0x25, 0, 0, 0, 0, 0xC3},  // mov rax, [0]; ret
     "access violation (invalid memory access) (0xC0000005)",
     0xC0000005},
    {"ud2", {0x0F, 0x0B, 0xC3}, "illegal instruction (0xC000001D)", 0xC000001D},
    {"a division by zero",
     {0x31, 0xC9, 0xF7, 0xF1, 0xC3},  // xor ecx, ecx; div ecx; ret
     "integer division by zero (0xC0000094)",
     0xC0000094},
};

// Bytes waiting in the pipe; -1 once its writers are all gone.
long Waiting(HANDLE pipe) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return -1;
  return static_cast<long>(available);
}

// Appends what the pipe holds now to text; false once its writers are all gone.
bool Take(HANDLE pipe, std::string& text) {
  const long waiting = Waiting(pipe);
  if (waiting < 0) return false;
  if (waiting == 0) return true;
  std::string chunk(static_cast<size_t>(waiting), '\0');
  DWORD got = 0;
  if (!ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) return false;
  text.append(chunk, 0, got);
  return true;
}

struct Crash {
  bool started = false;
  bool ended = false;
  DWORD exit_code = 0;
  std::string err;
};

// Starts the program in dir with its output into pipes of one page, waits until it has written
// (so it is past its start-up, where the report is installed), runs the fault's code in a new
// thread of it and collects its standard error and its exit code.
// With err_full, standard error is a pipe already full, which the test reads only after the end.
// The fault comes once the program has written anything, or, given ready_line, once its standard
// error holds that line's start: the moment the program has done what the test is about.
Crash FaultWhileRunning(const fs::path& dir, const Program& program, const Fault& fault,
                        bool err_full = false, const std::string& ready_line = "") {
  Crash crash;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE pipe_ends[4] = {};
  if (!CreatePipe(&pipe_ends[0], &pipe_ends[1], &inherit, 4096) ||
      !CreatePipe(&pipe_ends[2], &pipe_ends[3], &inherit, 4096)) {
    return crash;
  }
  Handle out_read(pipe_ends[0]), out_write(pipe_ends[1]);
  Handle err_read(pipe_ends[2]), err_write(pipe_ends[3]);
  if (err_full) {
    // Filled to the last byte without waiting, then back to waiting writes: the program gets
    // the pipe as a stalled reader leaves it.
    DWORD no_wait = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    DWORD wait = PIPE_READMODE_BYTE | PIPE_WAIT;
    if (!SetNamedPipeHandleState(err_write.get(), &no_wait, nullptr, nullptr)) return crash;
    const std::string page(512, 'x');
    DWORD written = 1;
    while (WriteFile(err_write.get(), page.data(), static_cast<DWORD>(page.size()), &written,
                     nullptr) &&
           written > 0) {
    }
    written = 1;
    while (WriteFile(err_write.get(), "x", 1, &written, nullptr) && written > 0) {
    }
    if (!SetNamedPipeHandleState(err_write.get(), &wait, nullptr, nullptr)) return crash;
  }
  Handle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr));

  std::vector<std::string> all = {recorder_child::ProgramOfBuild(program.name)};
  all.insert(all.end(), program.args.begin(), program.args.end());
  recorder_child::StartedChild child =
      recorder_child::StartChild(all, dir, null_in.get(), out_write.get(), err_write.get());
  if (!child.process) return crash;
  const Handle& process = child.process;
  out_write.Close();
  err_write.Close();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline &&
         WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
    if (!ready_line.empty()) {
      if (!Take(err_read.get(), crash.err)) break;
      if (crash.err.find(ready_line) != std::string::npos) {
        crash.started = true;
        break;
      }
    } else if (Waiting(out_read.get()) > 0 || (!err_full && Waiting(err_read.get()) > 0)) {
      crash.started = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (crash.started) {
    void* code = VirtualAllocEx(process.get(), nullptr, fault.code.size(), MEM_COMMIT | MEM_RESERVE,
                                PAGE_EXECUTE_READWRITE);
    crash.started =
        code != nullptr &&
        WriteProcessMemory(process.get(), code, fault.code.data(), fault.code.size(), nullptr) &&
        Handle(CreateRemoteThread(process.get(), nullptr, 0,
                                  reinterpret_cast<LPTHREAD_START_ROUTINE>(code), nullptr, 0,
                                  nullptr))
                .get() != nullptr;
  }
  if (!crash.started) TerminateProcess(process.get(), 255);

  // Until it ends its standard error is read, so that the report's writes never wait. Its
  // standard output stays unread: were it read, a tool would run on to its normal end, and its
  // exit(0) would race the report's thread and end the process first.
  const auto end_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool err_open = true;
  while (std::chrono::steady_clock::now() < end_by) {
    if (!err_full) err_open = Take(err_read.get(), crash.err);
    if (WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0) {
      crash.ended = true;
      break;
    }
  }
  if (!crash.ended) TerminateProcess(process.get(), 255);
  // What it wrote last, up to the end of its standard error.
  while (err_open && std::chrono::steady_clock::now() < end_by + std::chrono::seconds(5)) {
    err_open = Take(err_read.get(), crash.err);
    if (err_open) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  GetExitCodeProcess(process.get(), &crash.exit_code);
  return crash;
}

TEST(CrashReportOnWindows, EachProgramNamesItselfAndTheExceptionThenEnds) {
  testing_support::ScratchDir scratch;
  crash_test::PrepareFolder(scratch.path());

  const Program programs[] = {
      {"runvq-record", {"--realtime", "--verbose", "--frames", "1000000"}},
      {"gfxtool", {"list", "many.gfx"}},
      {"paltool", {"show", "Pal1.Pal"}},
  };
  // Every fault in the recorder, and the first in each tool, which install the same report.
  for (const Program& program : programs) {
    const size_t faults = &program == &programs[0] ? std::size(kFaults) : 1;
    for (const Fault& fault : std::span(kFaults, faults)) {
      SCOPED_TRACE(std::string(program.name) + ", " + fault.name);
      const Crash crash = FaultWhileRunning(scratch.path(), program, fault);
      ASSERT_TRUE(crash.started) << "not running; exit " << crash.exit_code << "\n" << crash.err;
      ASSERT_TRUE(crash.ended) << "still running after the fault\n" << crash.err;
      EXPECT_EQ(crash.exit_code, fault.exception) << std::hex << crash.exit_code << "\n"
                                                  << crash.err;

      const std::vector<std::string> lines = crash_test::Lines(crash.err);
      const std::string first =
          std::string(program.name) + " " + RUNVQ_VERSION + ": crashed: " + fault.text;
      size_t at = 0;
      while (at < lines.size() && lines[at] != first) ++at;
      ASSERT_LT(at + 1, lines.size()) << "no line '" << first << "' and one after it in:\n"
                                      << crash.err;
      EXPECT_EQ(lines[at + 1], crash_test::ClosingLine(program.name)) << crash.err;
    }
  }
}

// A report that nobody takes (standard error a full pipe, its reader stalled) is given up, and
// the process still ends with the exception's code.
TEST(CrashReportOnWindows, AFullPipeOnStandardErrorDoesNotKeepTheProgramAlive) {
  testing_support::ScratchDir scratch;
  crash_test::PrepareFolder(scratch.path());
  const Crash crash =
      FaultWhileRunning(scratch.path(), {"gfxtool", {"list", "many.gfx"}}, kFaults[0], true);
  ASSERT_TRUE(crash.started) << "not running; exit " << crash.exit_code;
  ASSERT_TRUE(crash.ended) << "still running after the fault";
  EXPECT_EQ(crash.exit_code, kFaults[0].exception) << std::hex << crash.exit_code;
}

// The file being written (the recorder's GIF, begun before it tells its clock) goes with the
// crash rather than stay half-written beside the name. The fault waits for that line: sooner, the
// program's own thread would go on and begin the GIF while the report's thread ends it.
TEST(CrashReportOnWindows, TheFileBeingWrittenGoesWithTheCrash) {
  testing_support::ScratchDir scratch;
  crash_test::PrepareFolder(scratch.path());
  const Crash crash = FaultWhileRunning(
      scratch.path(),
      {"runvq-record", {"--realtime", "--verbose", "--frames", "1000000", "--gif", "g.gif"}},
      kFaults[1], false, "runvq-record: clock:");
  ASSERT_TRUE(crash.started) << "not running; exit " << crash.exit_code << "\n" << crash.err;
  ASSERT_TRUE(crash.ended) << "still running after the fault\n" << crash.err;
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' || name == "g.gif") left.push_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}

}  // namespace
