// SPDX-License-Identifier: GPL-2.0-or-later
// The file the recorder is writing (its GIF, written for the whole run) when the recorder is
// ended from outside: by kill -9 over and over, by a crash, by a second stop signal. None of them
// leaves a half-written temporary behind for long: the crash and the signal take it with them,
// and the one a kill -9 leaves goes at the next replacement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using recorder_child::RunRecorder;
using recorder_outputs::GifFrames;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ScratchDir;

const std::vector<std::string> kEndless = {"--realtime", "--frames", "1000000", "--gif", "g.gif"};

// The hidden names in dir: temporaries, as the recorder makes no other.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') found.push_back(name);
  }
  return found;
}

// Waits until the GIF's temporary is there and has its first frames in it.
bool WritingStarted(const fs::path& dir) {
  for (int tries = 0; tries < 3000; ++tries) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(dir / ".g.gif.runvq-tmp0", ec);
    if (!ec && size > 1000) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Temporaries, AKillMinus9LeavesOneThatTheNextRunRemoves) {
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    bool started = false;
    const Outcome run = RunRecorder(dir.path(), kEndless, {}, 60, [&](pid_t pid) {
      started = WritingStarted(dir.path());
      // At once, or some tens of milliseconds later, in the middle of a frame or between two.
      std::this_thread::sleep_for(std::chrono::milliseconds(7 * (round % 6)));
      kill(pid, SIGKILL);
    });
    ASSERT_TRUE(started) << run.err;
    ASSERT_EQ(run.signal, SIGKILL);
    // Its own, and no other: the run before's went when this one began.
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{".g.gif.runvq-tmp0"});
  }
  const Outcome last = RunRecorder(dir.path(), {"--frames", "20", "--gif", "g.gif"});
  EXPECT_EQ(last.exit_status, 0) << last.err;
  EXPECT_EQ(GifFrames(dir.path() / "g.gif"), 10);
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
}

// The signals the crash report handles (the sanitizers take SIGSEGV, SIGBUS and SIGFPE first).
TEST(Temporaries, ACrashTakesTheFileBeingWrittenWithIt) {
  for (int number : {SIGABRT, SIGILL}) {
    SCOPED_TRACE(sigabbrev_np(number));
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    bool started = false;
    const Outcome run = RunRecorder(dir.path(), kEndless, {}, 60, [&](pid_t pid) {
      started = WritingStarted(dir.path());
      syscall(SYS_tgkill, pid, pid, number);
    });
    ASSERT_TRUE(started) << run.err;
    EXPECT_EQ(run.signal, number) << run.err << " exit " << run.exit_status;
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.path() / "g.gif"));
  }
}

// The first stop signal ends the run as Quit does, the GIF whole; a second before that end
// ends it at once by that signal, without the GIF or its temporary. The two arrive together
// when the recorder goes on after a stop; sent one after the other to a running recorder, either
// ending may come, and neither leaves a temporary.
TEST(Temporaries, ASecondStopSignalTakesTheFileBeingWrittenWithIt) {
  struct Case {
    int first;
    int second;
    bool together;
  };
  for (const Case& c : {Case{SIGTERM, SIGINT, true}, Case{SIGHUP, SIGTERM, true},
                        Case{SIGTERM, SIGTERM, false}, Case{SIGINT, SIGINT, false}}) {
    SCOPED_TRACE(std::string(sigabbrev_np(c.first)) + " then " + sigabbrev_np(c.second));
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    bool started = false;
    const Outcome run = RunRecorder(dir.path(), kEndless, {}, 60, [&](pid_t pid) {
      started = WritingStarted(dir.path());
      if (c.together) kill(pid, SIGSTOP);
      kill(pid, c.first);
      kill(pid, c.second);
      if (c.together) kill(pid, SIGCONT);
    });
    ASSERT_TRUE(started) << run.err;
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
    if (c.together || run.signal != 0) {
      // By whichever the handlers took second (the system may hand over both at once).
      EXPECT_TRUE(run.signal == c.first || run.signal == c.second) << run.signal << run.err;
      EXPECT_FALSE(fs::exists(dir.path() / "g.gif"));
    } else {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_GT(GifFrames(dir.path() / "g.gif"), 0);
    }
  }
}

}  // namespace
