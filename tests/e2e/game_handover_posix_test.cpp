// SPDX-License-Identifier: GPL-2.0-or-later
// New player with a DOS vq.EXE: the program hands over to a DOS PC emulator in its place, with the
// files' folder as drive C:, after the same fade as for a native game; without one it says how to
// get one. Here the runners are shell scripts and PATH is the child's own; what of this holds on
// every system is in game_handover_test.cpp.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::CountDumps;
using recorder_child::LoadDump;
using recorder_child::Outcome;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The smallest whole DOS program by its header: 48 bytes, 32 of them the header. Enough for the
// choice, which reads only the header and the file's size.
const std::string kDosHeader =
    std::string("MZ\x30\0\x01\0\0\0\x02\0\0\0\xff\xff\0\0", 16) + std::string(32, '\0');

// A runner that writes its working folder, its path and each argument on a line of its own to LOG,
// then ends with status 7. Only the shell's built-ins: PATH may hold nothing.
std::string RecordingRunner(const fs::path& log) {
  return "#!/bin/sh\n{ printf 'pwd=%s\\n' \"$PWD\"; for a in \"$0\" \"$@\"; do printf '%s\\n' "
         "\"$a\"; done; } >'" +
         log.string() + "'\nexit 7\n";
}

void WriteProgram(const fs::path& path, const std::string& text) {
  WriteFile(path, text);
  chmod(path.c_str(), 0755);
}

class GameHandOver : public ::testing::Test {
 protected:
  void SetUp() override {
    // A files' folder whose name a shell would split, expand and end a command at.
    game_ = dir_.path() / "my \"game's\" $HOME; %PATH% `id`";
    fs::create_directories(game_);
    for (const char* file : {"logo.gfx", "Pal1.Pal", "vq.cfg"}) {
      fs::copy_file(fs::path(RUNVQ_RUN_DIR) / file, game_ / file);
    }
    if (!fs::exists(game_ / "vq.cfg")) {
      WriteFile(game_ / "vq.cfg", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
    }
    fs::create_directories(dir_.path() / "bin");
    fs::create_directories(dir_.path() / "home");
    game_dir_ = fs::canonical(game_).string();
  }

  // The recorder in the game's folder with only PATH_FOLDER on PATH; Enter on New player, and a
  // dump of every frame in d.
  Outcome Run(const std::string& path_folder, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--frames", "100", "--key", "3:enter", "--dump", "d"});
    const std::string home = (dir_.path() / "home").string();
    return recorder_child::RunRecorder(
        game_, args,
        [&] {
          return setenv("PATH", path_folder.c_str(), 1) == 0 &&
                 setenv("HOME", home.c_str(), 1) == 0 &&
                 setenv("SDL_VIDEODRIVER", "dummy", 1) == 0 &&
                 setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
        },
        120);
  }

  // The fade to black before the hand-over, as for a native game: Enter is read in the pass
  // that waits on retrace 4, the 25 steps wait on 5 to 29.
  void ExpectTheFade() {
    EXPECT_EQ(CountDumps(game_ / "d"), 29);
    const auto dac = LoadDump(game_ / "d", 29).dac;
    EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v <= 3; }));
  }

  std::vector<std::string> LogLines(const fs::path& log) {
    std::vector<std::string> lines;
    std::string text = ReadFile(log);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      lines.push_back(text.substr(at, end - at));
    }
    return lines;
  }

  testing_support::ScratchDir dir_;
  fs::path game_;
  std::string game_dir_;
};

TEST_F(GameHandOver, ConfiguredRunnerGetsItsWordsAndThePlaceholdersInTheProgramsPlace) {
  // Copied from a DOS disk: no execute bit, which the emulator does not need.
  WriteFile(game_ / "vq.EXE", kDosHeader);
  const fs::path log = dir_.path() / "args.txt";
  const fs::path runner = dir_.path() / "bin" / "my runner";
  WriteProgram(runner, RecordingRunner(log));
  const std::string command = std::string("'") + runner.string() +
                              "' --dir {dir} -x \"run {exe} now\" a\\ b '$HOME;ls' \"\" "
                              "--both={dir}{exe}";
  const Outcome r = Run((dir_.path() / "empty").string(), {"--game-runner", command});
  EXPECT_EQ(r.exit_status, 7) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string exe = game_dir_ + "/vq.EXE";
  EXPECT_EQ(LogLines(log), (std::vector<std::string>{"pwd=" + game_dir_, runner.string(), "--dir",
                                                     game_dir_, "-x", "run " + exe + " now", "a b",
                                                     "$HOME;ls", "", "--both=" + game_dir_ + exe}));
  ExpectTheFade();
}

TEST_F(GameHandOver, FirstOfTheDosboxFamilyOnPathRunsTheGameFromDriveC) {
  WriteFile(game_ / "vq.EXE", kDosHeader);
  const fs::path bin = dir_.path() / "bin";
  WriteProgram(bin / "dosbox", RecordingRunner(dir_.path() / "dosbox.txt"));
  WriteProgram(bin / "dosbox-x", RecordingRunner(dir_.path() / "dosbox-x.txt"));
  // The files' folder is not on PATH, whatever PATH's empty entries say: the game's own files
  // are never taken for the emulator.
  WriteProgram(game_ / "dosbox-staging", RecordingRunner(dir_.path() / "staging.txt"));
  const Outcome r = Run(std::string(":") + bin.string() + "::.");
  EXPECT_EQ(r.exit_status, 7) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(LogLines(dir_.path() / "dosbox-x.txt"),
            (std::vector<std::string>{"pwd=" + game_dir_, (bin / "dosbox-x").string(),
                                      "-fastlaunch", "-exit", "-c", "@mount c . >nul", "-c",
                                      "@c:", "-c", "@vq.exe", "-c", "@exit"}));
  EXPECT_FALSE(fs::exists(dir_.path() / "dosbox.txt"));
  EXPECT_FALSE(fs::exists(dir_.path() / "staging.txt"));
  ExpectTheFade();
}

// Each way it cannot run: the stop for a program that cannot run, the file and folder with what
// the game is (not to blame), and a line that says what to do about it or names the runner's
// own cause, in the words of every file message.
TEST_F(GameHandOver, WithoutARunnerTheStopSaysHowToGetOne) {
  WriteFile(game_ / "vq.EXE", kDosHeader);
  const fs::path broken = dir_.path() / "bin" / "broken";
  WriteProgram(broken, "not a program of any kind\n");
  const fs::path locked = dir_.path() / "bin" / "locked";
  WriteFile(locked, RecordingRunner(dir_.path() / "locked.txt"));
  chmod(locked.c_str(), 0644);
  const fs::path folder = dir_.path() / "bin" / "a folder";
  fs::create_directories(folder);
  struct Case {
    const char* why;
    std::vector<std::string> args;
    std::string advice;
  };
  // The advice for the runner named name that cannot be started, and why.
  auto cannot = [](const std::string& name, const char* why) {
    std::string advice = "the game runner ";
    advice += name;
    advice += " cannot be started: ";
    advice += why;
    return advice;
  };
  auto quoted = [](const fs::path& path) {
    std::string word = "'";
    word += path.string();
    word += "'";
    return word;
  };
  const fs::path none = dir_.path() / "bin" / "none";
  const Case cases[] = {
      {"no emulator on PATH",
       {},
       "no DOS PC emulator found: install one (on Debian: apt install dosbox) or set game_runner "
       "(in window.cfg, or --game-runner CMD)"},
      {"the configured one not a program",
       {"--game-runner", broken.string()},
       cannot(broken.string(), "not a program this system runs")},
      {"the configured one without its execute bit",
       {"--game-runner", quoted(locked) + " {exe}"},
       cannot(quoted(locked), "Permission denied")},
      {"the configured one a folder",
       {"--game-runner", quoted(folder)},
       cannot(quoted(folder), "it is a folder, not a file")},
      {"the configured one not there",
       {"--game-runner", quoted(none) + " {exe}"},
       cannot(quoted(none), "No such file or directory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome r = Run((dir_.path() / "empty").string(), c.args);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err.find("\nBad file mode in module RUNVQ    at address "), 0u) << r.err;
    EXPECT_NE(r.err.find("\nrunvq-record: vq.EXE in " + game_dir_ +
                         ": a DOS program, which runs here only in a DOS PC emulator\n"
                         "runvq-record: " +
                         c.advice + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("cannot run on this system"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "locked.txt"));
    EXPECT_EQ(r.out, "");
  }
}

// A file that begins as a DOS program but is cut short, or whose header's sizes point past its
// end, is no program: nothing is started, not even with an emulator on PATH, and the stop says
// so, as for a file that is no program at all.
TEST_F(GameHandOver, ADamagedDosProgramIsNoProgram) {
  const fs::path bin = dir_.path() / "bin";
  WriteProgram(bin / "dosbox", RecordingRunner(dir_.path() / "dosbox.txt"));
  struct Case {
    const char* why;
    std::string bytes;
  };
  const Case cases[] = {
      {"just MZ", "MZ"},
      {"a header cut short", kDosHeader.substr(0, 20)},
      {"pages past the file", kDosHeader.substr(0, 4) + '\x02' + kDosHeader.substr(5)},
      {"a header past the file", kDosHeader.substr(0, 8) + '\x04' + kDosHeader.substr(9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile(game_ / "vq.EXE", c.bytes);
    const Outcome r = Run(bin.string());
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err.find("\nBad file mode in module RUNVQ    at address "), 0u) << r.err;
    EXPECT_NE(r.err.find("\nrunvq-record: vq.EXE in " + game_dir_ +
                         ": the game cannot run on this system (not a program for it)\n"
                         "runvq-record: it begins as a DOS program but is cut short or damaged: "
                         "its header's sizes point past the end of the file\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "dosbox.txt"));
    EXPECT_EQ(r.out, "");
  }
}

// The signals the recorder was started with ignored reach the game runner ignored, as nohup and
// a shell's trap set them; the ones it catches reach it as their defaults.
TEST_F(GameHandOver, InheritedIgnoresReachTheRunner) {
  WriteFile(game_ / "vq.EXE", kDosHeader);
  const fs::path log = dir_.path() / "signals.txt";
  const fs::path runner = dir_.path() / "bin" / "runner";
  // Read by a program the script becomes: the shell catches SIGINT of its own.
  WriteProgram(runner, "#!/bin/sh\nexec grep -E '^Sig(Ign|Cgt):' /proc/self/status >'" +
                           log.string() + "'\n");
  struct Case {
    const char* how;
    std::vector<int> ignored;
  };
  const Case cases[] = {
      {"", {}},
      {"nohup", {SIGHUP}},
      {"trap '' INT TERM; exec", {SIGINT, SIGTERM}},
      {"trap '' INT TERM HUP; exec nohup", {SIGINT, SIGTERM, SIGHUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove(log);
    const Outcome r = recorder_child::RunShell(
        game_, std::string(c.how) + " \"$BIN/runvq-record\" --frames 100 --key 3:enter " +
                   "--game-runner \"'" + runner.string() + "' {exe}\" </dev/null");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const std::string seen = ReadFile(log);
    const size_t ignored_at = seen.find("SigIgn:");
    const size_t caught_at = seen.find("SigCgt:");
    ASSERT_NE(ignored_at, std::string::npos) << seen;
    ASSERT_NE(caught_at, std::string::npos) << seen;
    const unsigned long long ignored = std::strtoull(seen.c_str() + ignored_at + 7, nullptr, 16);
    const unsigned long long caught = std::strtoull(seen.c_str() + caught_at + 7, nullptr, 16);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const bool want = std::find(c.ignored.begin(), c.ignored.end(), signal) != c.ignored.end();
      EXPECT_EQ((ignored >> (signal - 1) & 1) != 0, want) << sigabbrev_np(signal) << ": " << seen;
      EXPECT_EQ(caught >> (signal - 1) & 1, 0u) << sigabbrev_np(signal) << ": " << seen;
    }
  }
}

// The real thing: our own DOS program, assembled here, run by Debian's emulator with SDL's
// dummy drivers, writes its file in the files' folder.
TEST_F(GameHandOver, DebiansDosboxRunsTheGameInTheFilesFolder) {
  const std::string dosbox = "/usr/bin/dosbox";
  ASSERT_EQ(access(dosbox.c_str(), X_OK), 0) << "dosbox is not installed (scripts/setup.sh)";
  const std::string fixtures = std::string(RUNVQ_SOURCE_DIR) + "/tests/fixtures/";
  const Outcome nasm = recorder_child::RunProgram(
      game_, "/usr/bin/nasm",
      {"-I", fixtures, "-f", "bin", "-o", "vq.EXE", fixtures + "dos_game.asm"});
  ASSERT_EQ(nasm.exit_status, 0) << "nasm (scripts/setup.sh installs it): " << nasm.err;
  // Only this emulator on PATH, whatever else the machine has.
  fs::create_symlink(dosbox, dir_.path() / "bin" / "dosbox");
  const Outcome r = Run((dir_.path() / "bin").string());
  EXPECT_FALSE(r.timed_out);
  // Debian's emulator ends with 0 whatever the game's code.
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(ReadFile(game_ / "DONE.TXT"), "ran\r\n") << r.out << r.err;
  // Nothing of the program's: what is printed is the emulator's, from its first line on.
  EXPECT_EQ(r.out.rfind("DOSBox version", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("runvq-record"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("PROGRAM TERMINATED"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("runvq-record"), std::string::npos) << r.err;
  ExpectTheFade();
}

}  // namespace
