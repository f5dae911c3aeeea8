// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's message, its address and how it ends the process.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include "runtime/stop_site.h"

#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "runtime/file_cause.h"
#include "runtime/file_table.h"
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

// What a child process left behind: its exit status and everything it wrote to one stream.
struct ChildResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string DrainFd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Runs body in a child with standard input from /dev/null and output into pipes.
ChildResult RunRedirected(const std::function<int()>& body) {
  int out_pipe[2];
  int err_pipe[2];
  EXPECT_EQ(pipe(out_pipe), 0);
  EXPECT_EQ(pipe(err_pipe), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  ChildResult result;
  // The message is short, so reading one pipe after the other cannot fill the other one.
  result.err = DrainFd(err_pipe[0]);
  result.out = DrainFd(out_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(FinishErrorStop, WithoutTerminalPrintsOnlyTheMessageAndReturnsOne) {
  const ErrorStopped stop{RunError::FileNotFound, Module::RUNVQ, 0x0ABC, 0x0042};
  ChildResult result = RunRedirected([&] { return runtime::FinishErrorStop(stop); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "\nFile not found in module RUNVQ    at address 0ABC:0042\n");
  EXPECT_EQ(result.out, "");
}

// The stop's note names the innermost live cause and the current folder; none outside a cause.
TEST(FileCause, NamesTheInnermostFileAndTheCurrentFolder) {
  testing_support::ScratchDir dir;
  const std::string folder = std::filesystem::current_path().string();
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

TEST(FinishErrorStop, PrintsTheNoteAfterTheMessage) {
  const ErrorStopped stop{RunError::FileNotFound, Module::RUNVQ, 0x0ABC, 0x0042,
                          "vq.cfg in /home/u/.local/share/runvq: no such file"};
  ChildResult result = RunRedirected([&] { return runtime::FinishErrorStop(stop); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "\nFile not found in module RUNVQ    at address 0ABC:0042\n"
            "test_runtime: vq.cfg in /home/u/.local/share/runvq: no such file\n");
}

// A window shows the prompt and waits even without a terminal; stderr keeps only the message.
TEST(FinishErrorStop, LetsTheWindowShowThePromptWithoutATerminal) {
  const ErrorStopped stop{RunError::BadFileMode, Module::RUNVQ, 0x0001, 0x0002};
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "window showed it" : "window could not show it");
    ChildResult result = RunRedirected([&] {
      std::string seen;
      runtime::SetKeyWaiter([&](std::string_view text) {
        seen = text;
        return shown;
      });
      int status = runtime::FinishErrorStop(stop);
      runtime::SetKeyWaiter(nullptr);
      std::fputs(seen.c_str(), stdout);
      return status;
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\nBad file mode in module RUNVQ    at address 0001:0002\n");
    EXPECT_EQ(result.out,
              "\nBad file mode in module RUNVQ    at address 0001:0002\n"
              "\nHit any key to return to system");
  }
}

TEST(FinishErrorStop, DropsThePendingReplacementOfAFileBeingWritten) {
  testing_support::ScratchDir dir;
  testing_support::WriteFile("vq.cfg", "old\n");
  ChildResult result = RunRedirected([] {
    runtime::OpenFile(1, "vq.cfg", runtime::FileMode::WriteText, Module::RUNVQ);
    runtime::OpenFile(2, "new.txt", runtime::FileMode::WriteText, Module::RUNVQ);
    runtime::WriteText(1, "new\n", Module::RUNVQ);
    runtime::WriteText(2, "new\n", Module::RUNVQ);
    return runtime::FinishErrorStop({RunError::DiskFull, Module::RUNVQ, 1, 2});
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(testing_support::ReadFile("vq.cfg"), "old\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"vq.cfg"});
}

TEST(FinishErrorStop, WithOnlyInputOnATerminalLeavesThePromptOut) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, STDIN_FILENO);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    _exit(runtime::FinishErrorStop({RunError::OutOfMemory, Module::RUNVQ, 0x0001, 0x0002}));
  }
  close(slave);
  close(err_pipe[1]);
  // No key is ever typed: a wait would hang the child, so give it a deadline.
  int status = 0;
  pid_t done = 0;
  for (int tries = 0; tries < 200 && done == 0; ++tries) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_NE(done, 0) << "waited for a key";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(DrainFd(err_pipe[0]), "\nOut of memory in module RUNVQ    at address 0001:0002\n");
  close(err_pipe[0]);
  close(master);
}

// Reads from the pty master until text (with the terminal's CR LF folded to LF) contains want.
bool ReadUntil(int master, std::string& text, const std::string& want, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (text.find(want) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != '\r') text += buffer[i];
    }
  }
  return true;
}

TEST(FinishErrorStop, OnATerminalPromptsAndWaitsForAFreshKey) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Typed before the stop: must be discarded, not taken as the answer to the prompt.
  ASSERT_EQ(write(master, "x", 1), 1);
  // The terminal echoes it a moment later: take the echo first, so that it cannot land inside
  // the child's text on a busy machine.
  std::string echo;
  ASSERT_TRUE(ReadUntil(master, echo, "x", 10'000));
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(master);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    _exit(runtime::FinishErrorStop({RunError::Overflow, Module::ZUBPAL, 0x1234, 0x5678}));
  }
  close(slave);
  std::string text;
  const std::string expected =
      "\nOverflow in module ZUBPAL   at address 1234:5678\n\nHit any key to return to system";
  EXPECT_TRUE(ReadUntil(master, text, expected, 10'000)) << text;
  // The child must still be waiting: the early key did not count.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  // A key pressed just as the prompt appears may be discarded with the early one, so keep pressing.
  pid_t done = 0;
  for (int tries = 0; tries < 100 && done == 0; ++tries) {
    ASSERT_EQ(write(master, "k", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = waitpid(pid, &status, WNOHANG);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "no return after the key";
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ReadUntil(master, text, expected + "\n", 2'000);
  EXPECT_NE(text.find(expected + "\n"), std::string::npos) << text;
  close(master);
}

}  // namespace
