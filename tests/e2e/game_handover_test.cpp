// SPDX-License-Identifier: GPL-2.0-or-later
// New player with a DOS vq.EXE and a game runner that is no use, on every system: a command that
// does not parse is a usage error before the menu starts, and a runner that is not on PATH is
// named at the stop, after the fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/shown_path.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using testing_support::WriteFile;

// The smallest whole DOS program by its header: 48 bytes, 32 of them the header. Enough for the
// choice, which reads only the header and the file's size.
const std::string kDosHeader =
    std::string("MZ\x30\0\x01\0\0\0\x02\0\0\0\xff\xff\0\0", 16) + std::string(32, '\0');

class GameRunnerRefused : public ::testing::Test {
 protected:
  void SetUp() override {
    // A files' folder whose name a shell would split, expand and end a command at.
    game_ = dir_.path() / "my game's $HOME; %PATH% `id`";
    fs::create_directories(game_);
    WriteFile(game_ / "logo.gfx", testing_support::ReadFile(fs::path(RUNVQ_RUN_DIR) / "logo.gfx"));
    WriteFile(game_ / "Pal1.Pal", testing_support::ReadFile(fs::path(RUNVQ_RUN_DIR) / "Pal1.Pal"));
    WriteFile(game_ / "vq.cfg", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n");
    WriteFile(game_ / "vq.EXE", kDosHeader);
  }

  // Enter on New player, with a dump of every frame in d.
  Outcome Run(const std::string& runner) {
    return recorder_child::RunRecorder(
        game_, {"--frames", "100", "--key", "3:enter", "--dump", "d", "--game-runner", runner});
  }

  testing_support::ScratchDir dir_;
  fs::path game_;
};

TEST_F(GameRunnerRefused, ACommandThatDoesNotParseIsAUsageError) {
  const Outcome r = Run("dosbox 'unclosed");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.rfind("runvq-record: --game-runner 'dosbox 'unclosed': an unclosed '\n", 0), 0u)
      << r.err;
  EXPECT_FALSE(fs::exists(game_ / "d"));
}

TEST_F(GameRunnerRefused, ARunnerNotOnPathIsNamedAtTheStop) {
  const Outcome r = Run("dosbox-nowhere -c {exe}");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err.find("\nBad file mode in module RUNVQ    at address 81C1:0002\n"), 0u) << r.err;
  const std::string folder = testing_support::ShownPath(fs::canonical(game_));
  EXPECT_NE(r.err.find("\nrunvq-record: vq.EXE in " + folder +
                       ": a DOS program, which runs here only in a DOS PC emulator\n"
                       "runvq-record: the game runner 'dosbox-nowhere' cannot be started: not "
                       "found on PATH\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
  // The fade to black came first: Enter is read in the pass that waits on retrace 4, the 25
  // steps wait on 5 to 29.
  EXPECT_EQ(recorder_child::CountDumps(game_ / "d"), 29);
  const auto dac = recorder_child::LoadDump(game_ / "d", 29).dac;
  EXPECT_TRUE(std::all_of(dac.begin(), dac.end(), [](uint8_t v) { return v <= 3; }));
}

}  // namespace
