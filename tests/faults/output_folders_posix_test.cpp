// SPDX-License-Identifier: GPL-2.0-or-later
// The folders the programs make for their outputs: made as the umask of the shell that starts
// them says (the per-user folders alone stay private), never made for a run whose outputs clash,
// and taken away again, when they are still empty, by a run that fails.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using recorder_child::RunRecorder;
using recorder_child::RunShell;
using recorder_child::Snapshot;
using recorder_outputs::WriteStartUpFiles;
using testing_support::ScratchDir;
using testing_support::WriteFile;

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

void WriteToolInputs(const fs::path& dir) {
  WriteFile(dir / "in.gfx", testing_support::SheetFile({8, 1, 0x0707, 8, 1, 0x0808}));
}

TEST(OutputFolders, FollowTheUmaskAndThePerUserFoldersStayPrivate) {
  for (unsigned mask : {022u, 027u, 002u, 077u}) {
    SCOPED_TRACE(mask);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    WriteToolInputs(dir.path());
    fs::create_directory(dir.path() / "elsewhere");
    char umask_line[32];
    std::snprintf(umask_line, sizeof umask_line, "umask %03o; ", mask);
    // The last run finds no start-up files where it starts: it seeds the per-user folder.
    const Outcome run =
        RunShell(dir.path(), std::string(umask_line) +
                                 "\"$BIN/runvq-record\" --frames 3 --dump a/d --png p/q && "
                                 "\"$BIN/gfxtool\" unpack in.gfx u/v && cd elsewhere && "
                                 "XDG_DATA_HOME=\"$PWD/data\" \"$BIN/runvq-record\" --frames 3");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    for (const char* folder : {"a", "a/d", "p", "p/q", "u", "u/v"}) {
      EXPECT_EQ(ModeOf(dir.path() / folder), 0777 & ~mask) << folder;
    }
    // And so the files inside: the folder hides nothing they show.
    EXPECT_EQ(ModeOf(dir.path() / "p/q/000001.png"), 0666 & ~mask);
    EXPECT_EQ(ModeOf(dir.path() / "u/v/sprite0001.png"), 0666 & ~mask);
    for (const char* folder : {"elsewhere/data", "elsewhere/data/runvq"}) {
      EXPECT_EQ(ModeOf(dir.path() / folder), 0700u) << folder;
    }
  }
}

// Outputs that would overwrite each other, or the menu's own files, are refused with the usage,
// exit 2, before a folder or file is made.
TEST(OutputClash, IsAUsageErrorBeforeAnythingIsMade) {
  struct Case {
    std::vector<std::string> args;
    const char* said;  // "" when the outputs go together
  };
  const Case cases[] = {
      {{"--gif", "x.gif", "--png", "x.gif"}, "--gif and --png name the same file"},
      {{"--dump", "new/d", "--gif", "new/d"}, "--gif and --dump name the same file"},
      {{"--png", "x", "--gif", "./x/../x/"}, "--gif and --png name the same file"},
      {{"--png", "p", "--gif", "link"}, "--gif and --png name the same file"},  // link -> p
      {{"--png", "p", "--gif", "p/000001.png"}, "is the name of one of --png's frames"},
      {{"--dump", "new", "--gif", "new/000002.bin"}, "is the name of one of --dump's frames"},
      // The menu's own files, in the files' folder, are not the recorder's to replace.
      {{"--gif", "vq.cfg"}, "would replace the menu's own vq.cfg"},
      {{"--gif", "./p/../logo.gfx"}, "would replace the menu's own logo.gfx"},
      {{"--gif", "Pal1.Pal"}, "would replace the menu's own Pal1.Pal"},
      {{"--gif", "vq.EXE"}, "would replace the menu's own vq.EXE"},
      {{"--dir", "p", "--gif", "p/vq.cfg"}, "would replace the menu's own vq.cfg"},
      // Neither overwrites the other.
      {{"--dump", "d", "--png", "d"}, ""},
      {{"--png", "p", "--gif", "p/000001.gif"}, ""},
      {{"--dump", "d", "--gif", "d/000001.png"}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    SCOPED_TRACE(shown);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    fs::create_directory(dir.path() / "p");
    fs::create_directory_symlink("p", dir.path() / "link");
    const auto before = Snapshot(dir.path());
    std::vector<std::string> args = {"--frames", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = RunRecorder(dir.path(), args);
    if (*c.said == '\0') {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_status, 2) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: runvq-record"), std::string::npos) << run.err;
    EXPECT_EQ(Snapshot(dir.path()), before);
  }
}

// A run that fails takes away the folders it made and left empty; one that wrote frames into
// them before it failed leaves them, with the frames.
TEST(OutputFolders, ARunThatFailsRemovesTheFoldersItMadeAndLeftEmpty) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"the GIF cannot be written",
       "exec \"$BIN/runvq-record\" --png new/p --dump d --gif gone/g.gif"},
      {"an error stop before the first frame",
       "rm logo.gfx; exec \"$BIN/runvq-record\" --dump new/d --png p"},
      {"the sprites cannot be written", "ulimit -f 0; exec \"$BIN/gfxtool\" unpack in.gfx new/u"},
      {"the first frame meets a file size limit",
       "ulimit -f 100; exec \"$BIN/runvq-record\" --dump new/d"},
      {"the frames fill the disk", "exec \"$BIN/runvq-record\" --png disk/new/p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteStartUpFiles(dir.path());
    WriteToolInputs(dir.path());
    const bool on_disk = std::string(c.script).find("disk/") != std::string::npos;
    if (on_disk) {
      fs::create_directory(dir.path() / "disk");
      if (mount("tmpfs", (dir.path() / "disk").c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "mounting a memory file system is not permitted here";
      }
    }
    auto before = Snapshot(dir.path());
    const Outcome run = RunShell(dir.path(), c.script);
    if (on_disk) {
      // The frames it wrote before the disk was full stay, in the folders made for them.
      EXPECT_GT(recorder_outputs::WholeFrames(dir.path() / "disk/new/p"), 0);
      umount2((dir.path() / "disk").c_str(), MNT_DETACH);
    }
    EXPECT_NE(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.signal, 0) << run.err;
    auto after = Snapshot(dir.path());
    if (std::string(c.script).find("rm logo.gfx") != std::string::npos) before.erase("logo.gfx");
    if (!on_disk) {
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
