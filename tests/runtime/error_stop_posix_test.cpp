// SPDX-License-Identifier: GPL-2.0-or-later
// How the error stop ends a process: its output without a terminal, and the prompt and the key
// on a real one (a pty), each in a child process set up as a shell or a terminal would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "tests/support/child_wait_posix.h"

namespace {

using runtime::ErrorStopped;
using runtime::Module;
using runtime::RunError;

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
  EXPECT_TRUE(testing_support::EndsWithin(pid, std::chrono::seconds(5), status))
      << "waited for a key";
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
