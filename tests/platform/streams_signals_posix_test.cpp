// SPDX-License-Identifier: GPL-2.0-or-later
// The programs with closed standard descriptors, a closed pipe on their output, and stop
// signals while they run or wait at the error prompt: set up by a shell, a terminal and real
// signals, never by the test in the program's place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_wait_posix.h"
#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using recorder_child::RunRecorder;
using recorder_child::RunShell;
using recorder_outputs::GifFrames;
using recorder_outputs::kClosingLines;
using recorder_outputs::kQuitScript;
using recorder_outputs::WholeFrames;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ReadFile;
using testing_support::ScratchDir;

std::string Quit(const std::string& redirections) {
  return std::string("exec \"$BIN/runvq-record\" --frames 200 ") + kQuitScript + " --gif g.gif " +
         redirections;
}

struct ClosedCase {
  const char* name;
  std::string script;
  std::function<void(const fs::path&, const Outcome&)> check;
};

// A whole GIF with no console text inside it, after the normal end.
void GifUntouched(const fs::path& dir, const Outcome& run) {
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(GifFrames(dir / "g.gif"), 50);
  EXPECT_EQ(ReadFile(dir / "g.gif").find("SCREEN 0"), std::string::npos);
}

TEST(ClosedDescriptors, NoFileTakesTheirPlace) {
  const std::vector<ClosedCase> cases = {
      {"stdout", Quit(">&-"), GifUntouched},
      {"stdin", Quit("<&-"), GifUntouched},
      {"stderr", Quit("2>&-"), GifUntouched},
      {"all three", Quit("<&- >&- 2>&-"), GifUntouched},
      {"stdout of paltool convert", "exec \"$BIN/paltool\" convert Pal1.Pal out.pal --to pal >&-",
       [](const fs::path& dir, const Outcome& run) {
         EXPECT_EQ(run.exit_status, 0) << run.err;
         EXPECT_EQ(fs::file_size(dir / "out.pal"), 1024u);
       }},
      {"stdout and stderr of gfxtool unpack", "exec \"$BIN/gfxtool\" unpack logo.gfx u >&- 2>&-",
       [](const fs::path& dir, const Outcome& run) {
         EXPECT_EQ(run.exit_status, 0);
         imageio::IndexedImage image;
         EXPECT_EQ(imageio::ReadIndexedPng((dir / "u/sprite0002.png").string(), image), "");
       }},
  };
  for (const ClosedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    const Outcome run = RunShell(dir.path(), c.script);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.signal, 0);
    c.check(dir.path(), run);
  }
}

// The reader of the pipe is gone before the closing lines or the error's text are written:
// the program's status is its own.
TEST(ClosedPipe, NeitherKillsNorChangesTheStatus) {
  struct Case {
    const char* name;
    bool files;  // all start-up files; else the sheet is missing: "File not found"
    std::string command;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"closing lines", true, std::string("\"$BIN/runvq-record\" --frames 200 ") + kQuitScript,
       "0\n"},
      {"error stop on stderr", false, "\"$BIN/runvq-record\" 2>&1", "1\n"},
      {"stopped at --frames", true, "\"$BIN/runvq-record\" --frames 30", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    if (!c.files) fs::remove(dir.path() / "logo.gfx");
    const Outcome run = RunShell(dir.path(), "{ " + c.command + "; echo $? >status; } | true");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(ReadFile(dir.path() / "status"), c.status);
  }
}

// Standard output and error are files that a size limit set by the shell keeps empty: the
// programs lose those lines, as on a closed pipe, but are never killed by SIGXFSZ.
TEST(FullOutputFile, NeverKillsTheProgram) {
  struct Case {
    const char* name;
    bool files;  // all start-up files; else the sheet is missing: "File not found"
    std::string command;
    const char* status;  // nullptr: any status a program chooses, so long as it was not killed
  };
  const std::vector<Case> cases = {
      {"closing lines", true, std::string("\"$BIN/runvq-record\" --frames 200 ") + kQuitScript,
       "0\n"},
      {"error stop on stderr", false, "\"$BIN/runvq-record\"", "1\n"},
      {"a tool's listing", true, "\"$BIN/paltool\" show Pal1.Pal", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    if (!c.files) fs::remove(dir.path() / "logo.gfx");
    const Outcome run = RunShell(
        dir.path(), "(ulimit -f 0; exec " + c.command + " >out.txt 2>err.txt); echo $? >status");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);
    const std::string status = ReadFile(dir.path() / "status");
    if (c.status != nullptr) {
      EXPECT_EQ(status, c.status);
    } else {
      EXPECT_LT(std::atoi(status.c_str()), 128) << "killed: " << status;
    }
  }
}

// Waits until folder holds at least count entries; false after 30 s.
bool WaitForEntries(const fs::path& folder, int count) {
  for (int tries = 0; tries < 1500; ++tries) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      ++n;
    }
    if (n >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct SignalCase {
  int signal;
  mode_t umask_bits;
  fs::perms gif_mode;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << sigabbrev_np(c.signal) << " with umask " << std::oct << c.umask_bits;
}

class StopSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(StopSignal, EndsARunningRecordingAsQuitDoes) {
  const SignalCase c = GetParam();
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  const std::string settings = ReadFile(dir.path() / "vq.cfg");
  bool sent = false;
  const Outcome run = RunRecorder(
      dir.path(),
      {"--realtime", "--frames", "100000", "--gif", "g.gif", "--png", "p", "--dump", "d"},
      [&] {
        umask(c.umask_bits);
        return true;
      },
      60,
      [&](pid_t pid) {
        if (WaitForEntries(dir.path() / "d", 10)) sent = kill(pid, c.signal) == 0;
      });
  ASSERT_TRUE(sent) << "the recording never got going: " << run.err;
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, kClosingLines);
  EXPECT_GE(GifFrames(dir.path() / "g.gif"), 5);
  EXPECT_GE(WholeFrames(dir.path() / "d"), 10);
  EXPECT_GE(WholeFrames(dir.path() / "p"), 10);
  EXPECT_EQ(fs::status(dir.path() / "g.gif").permissions(), c.gif_mode);
  EXPECT_EQ(ReadFile(dir.path() / "vq.cfg"), settings);
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    entries.push_back(e.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries,
            (std::vector<std::string>{"Pal1.Pal", "d", "g.gif", "logo.gfx", "p", "vq.cfg"}));
}

using fs::perms;
INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    testing::Values(
        SignalCase{SIGINT, 022,
                   perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
        SignalCase{SIGTERM, 027, perms::owner_read | perms::owner_write | perms::group_read},
        SignalCase{SIGHUP, 002,
                   perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                       perms::others_read}),
    [](const auto& p) { return std::string(sigabbrev_np(p.param.signal)); });

// Sends signal once process pid is runvq with its handler in place (the signal shows among the
// caught ones in /proc), so that the test does not guess how long start-up takes. The shell that
// execs runvq catches SIGINT itself, so the name must be runvq's first, and it is read from the
// same status text as the caught signals: a name read apart could belong to the program after
// the exec while the signals read were still the shell's. False after 30 s.
bool SignalWhenCaught(pid_t pid, int signal) {
  const std::string proc = "/proc/" + std::to_string(pid);
  for (int tries = 0; tries < 1500; ++tries) {
    const std::string status = ReadFile(proc + "/status");
    if (status.empty()) return false;  // it has ended already
    const size_t at =
        status.rfind("Name:\trunvq\n", 0) == 0 ? status.find("SigCgt:") : std::string::npos;
    if (at != std::string::npos) {
      const unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
      if ((caught & (1ull << (signal - 1))) != 0) return kill(pid, signal) == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The window program on SDL's dummy video driver, which needs no display: a stop signal ends it
// as Quit does, also when its standard output is a pipe whose reader is gone.
TEST(RunvqStopSignal, EndsAsQuitDoes) {
  if (!fs::exists(std::string(RUNVQ_BIN_DIR) + "/runvq")) GTEST_SKIP() << "built without SDL";
  struct Case {
    int signal;
    bool closed_pipe;
  };
  for (const Case& c :
       {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(std::string(sigabbrev_np(c.signal)) + (c.closed_pipe ? " into | true" : ""));
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    const std::string script =
        c.closed_pipe
            ? "{ SDL_VIDEODRIVER=dummy \"$BIN/runvq\" & echo $! >pid; wait $!; echo $? >status; } "
              "| true"
            : "SDL_VIDEODRIVER=dummy exec \"$BIN/runvq\"";
    bool sent = false;
    const Outcome run = RunShell(dir.path(), script, 60, [&](pid_t pid) {
      if (c.closed_pipe) {
        for (int tries = 0; tries < 1500 && !fs::exists(dir.path() / "pid"); ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pid = static_cast<pid_t>(std::atoi(ReadFile(dir.path() / "pid").c_str()));
      }
      sent = pid > 0 && SignalWhenCaught(pid, c.signal);
    });
    ASSERT_TRUE(sent) << run.err;
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    if (c.closed_pipe) {
      EXPECT_EQ(ReadFile(dir.path() / "status"), "0\n");
    } else {
      EXPECT_EQ(run.out, kClosingLines);
    }
  }
}

// Reads the pty master until text holds want; false after timeout_ms.
bool ReadUntil(int master, std::string& text, const std::string& want, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (text.find(want) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The prompt waits for a key with the terminal's echo and line mode off; a stop signal there
// ends the wait, and the terminal is as it was.
TEST(StopSignalAtThePrompt, RestoresTheTerminal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    fs::remove(dir.path() / "logo.gfx");  // "File not found"
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_NE(before.c_lflag & ECHO, 0u);
    const std::string program = std::string(RUNVQ_BIN_DIR) + "/runvq-record";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close(master);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::string text;
    const bool prompted = ReadUntil(master, text, "Hit any key to return to system", 20'000);
    // The prompt is written just before the terminal is put in raw mode.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, signal);
    int status = 0;
    const bool ended = testing_support::EndsWithin(pid, std::chrono::seconds(5), status);
    termios after{};
    tcgetattr(slave, &after);
    close(slave);
    close(master);
    EXPECT_TRUE(prompted) << text;
    EXPECT_NE(text.find("File not found"), std::string::npos) << text;
    ASSERT_TRUE(ended) << "still waiting after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
  }
}

// The program run in place by "New  player" gets the signal dispositions this one inherited:
// the ignored SIGPIPE and SIGXFSZ are the recorder's own business.
TEST(RunInPlace, HandsOnTheInheritedSigpipe) {
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  testing_support::WriteFile(dir.path() / "vq.EXE",
                             "#!/bin/sh\nsed -n 's/^SigIgn:\\t*//p' /proc/$$/status\n");
  chmod((dir.path() / "vq.EXE").c_str(), 0755);
  const Outcome run = RunRecorder(dir.path(), {"--frames", "100", "--key", "3:enter"}, [] {
    signal(SIGPIPE, SIG_DFL);  // what a login shell hands on
    return true;
  });
  ASSERT_EQ(run.exit_status, 0) << run.err;
  ASSERT_FALSE(run.out.empty());
  const unsigned long long ignored = std::strtoull(run.out.c_str(), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << run.out;
  EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << run.out;
}

}  // namespace
