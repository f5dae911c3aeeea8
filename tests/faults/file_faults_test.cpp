// SPDX-License-Identifier: GPL-2.0-or-later
// Every file a program writes, under every fault a user's system can put in its way, run as a
// user runs it (through a shell, as another user where permissions matter): each run ends with a
// clear message or does its work, is never ended by a signal, and leaves nothing it did not
// mean to: the old file intact, no temporary or half-written file, links and modes as they were.
// Then every file a program reads, under the faults of reading.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;

// Stars 500 is clamped to 200 by the Options screen, so a save shows in the file.
const std::string kOldSettings = " 500 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";
// Down twice to "Options", Enter, then Esc once the frame is at rest there: the save.
const std::vector<std::string> kSaveKeys = {"--key",   "2:down", "--key",  "2:down",   "--key",
                                            "2:enter", "--key",  "80:esc", "--frames", "120"};

// Two 1 x 1 sprites, as the menu needs.
std::string TwoSpriteSheet(uint8_t colour) {
  return testing_support::SheetFile({8, 1, colour, 8, 1, colour});
}

std::string OnePixelPng(uint8_t index) {
  imageio::IndexedImage image{1, 1, {index}, std::vector<imageio::Rgb>(256), {}};
  std::vector<uint8_t> bytes;
  EXPECT_EQ(imageio::EncodeIndexedPng(image, bytes), "");
  return std::string(bytes.begin(), bytes.end());
}

// One file a program writes: the folder it goes in (relative to the run's folder, "" for that
// folder itself), its name there, what it is before the run (a file of its own kind, so that
// only the fault stands in the way), and the program that writes it.
struct Output {
  const char* name;
  const char* folder;
  const char* file;
  std::string old_contents;
  const char* program;
  std::vector<std::string> args;
  // Writes what the program reads into the run's folder.
  void (*inputs)(const fs::path& dir);
  // A new file only (seeding): whatever stands at the name is kept and never replaced.
  bool new_only = false;
  // The environment of the run, before the program starts.
  const char* environment = "";
  // Other new files the run may make in the output's folder (a regular expression).
  const char* also_made = "";
  // A new file only: the name written instead when this one is taken, if the run goes on.
  const char* instead = "";
};

void PrintTo(const Output& o, std::ostream* os) {
  *os << o.name;
}

void StartUpFiles(const fs::path& dir) {
  recorder_outputs::WriteStartUpFiles(dir);
}

void SettingsToSave(const fs::path& dir) {
  recorder_outputs::WriteStartUpFiles(dir);
  fs::remove(dir / "vq.cfg");  // the fault or the old file takes its place
}

void ToolInputs(const fs::path& dir) {
  WriteFile(dir / "dot.png", OnePixelPng(5));
  WriteFile(dir / "in.rgb", std::string(768, '\x11'));
  WriteFile(dir / "in.gfx", TwoSpriteSheet(7));
}

// Nothing in the run's folder: the files' folder is the per-user one, seeded at first use.
void NoInputs(const fs::path&) {}

const std::string kOldDump(64768, 'o');

std::vector<Output> Outputs() {
  return {
      {"Settings", "", "vq.cfg", kOldSettings, "runvq-record", kSaveKeys, SettingsToSave},
      {"Dump",
       "out",
       "000001.bin",
       kOldDump,
       "runvq-record",
       {"--frames", "3", "--dump", "out"},
       StartUpFiles,
       false,
       "",
       "00000[23]\\.bin"},
      {"PngFrame",
       "out",
       "000001.png",
       OnePixelPng(1),
       "runvq-record",
       {"--frames", "3", "--png", "out"},
       StartUpFiles,
       false,
       "",
       "00000[23]\\.png"},
      {"Gif",
       "out",
       "g.gif",
       "GIF89a old",
       "runvq-record",
       {"--frames", "3", "--gif", "out/g.gif"},
       StartUpFiles},
      {"Sheet",
       "out",
       "logo.gfx",
       TwoSpriteSheet(9),
       "gfxtool",
       {"pack", "out/logo.gfx", "dot.png"},
       ToolInputs},
      {"Palette",
       "out",
       "p.pal",
       std::string(1024, '\0'),
       "paltool",
       {"convert", "in.rgb", "out/p.pal", "--to", "pal"},
       ToolInputs},
      {"Swatch",
       "out",
       "s.png",
       OnePixelPng(2),
       "paltool",
       {"swatch", "in.rgb", "out/s.png"},
       ToolInputs},
      {"UnpackedPng",
       "out",
       "sprite0001.png",
       OnePixelPng(3),
       "gfxtool",
       {"unpack", "in.gfx", "out"},
       ToolInputs,
       false,
       "",
       "sprite0002\\.png"},
      {"SeededFile",
       "data/runvq",
       "logo.gfx",
       TwoSpriteSheet(4),
       "runvq-record",
       {"--frames", "3"},
       NoInputs,
       true,
       "XDG_DATA_HOME=\"$PWD/data\"; export XDG_DATA_HOME; ",
       "Pal1\\.Pal|vq\\.cfg"},
      // F12's pair of new files, named from a fixed time: a name that is taken is passed over.
      {"Screenshot",
       "shots",
       "runvq-20261221-000000-001.png",
       OnePixelPng(6),
       "screenshot_run",
       {"shots", "1797811200"},
       NoInputs,
       true,
       "TZ=UTC; export TZ; ",
       "runvq-20261221-000000-00[12](-320x200)?\\.png",
       "runvq-20261221-000000-002.png"},
      // window.cfg as runvq saves it after a resize: the user's other lines stay.
      {"WindowCfg",
       "cfg",
       "window.cfg",
       "# mine\nsize = 800x600\n",
       "window_cfg_run",
       {"cfg/window.cfg"},
       NoInputs},
  };
}

enum class Expect : uint8_t {
  Written,  // the run succeeds and the file (at the end of its links) holds the new contents
  Refused,  // the run ends with a message naming the file; nothing changes
  Kept,     // a new file only: what stands at the name stays as it is
};

struct Fault {
  const char* name;
  // Before the run, with the output's folder made: puts the fault in place (the old file, a
  // link, a FIFO, ...). Returns why it cannot be made here, or "".
  std::string (*make)(const fs::path& dir, const fs::path& out, const Output& o);
  const char* shell;  // the shell's commands before it starts the program
  bool as_nobody;
  Expect replaced;  // for an output that replaces its file
  Expect new_only;  // for a new file only
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

std::string OldFile(const fs::path&, const fs::path& out, const Output& o) {
  WriteFile(out / o.file, o.old_contents);
  return "";
}

// What a fault of the folder meets: the old file, or for a new file only, none.
std::string OldFileIfAny(const fs::path& dir, const fs::path& out, const Output& o) {
  return o.new_only ? "" : OldFile(dir, out, o);
}

std::string OldFileOfMode0600(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFile(dir, out, o);
  fs::permissions(out / o.file, fs::perms(0600));
  return "";
}

// The file is a link into another folder, as a dotfile manager makes.
std::string Link(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_directories(dir / "elsewhere");
  WriteFile(dir / "elsewhere" / o.file, o.old_contents);
  fs::create_symlink(dir / "elsewhere" / o.file, out / o.file);
  return "";
}

// A link to a link in another folder, which names its target relative to its own folder.
std::string ChainOfLinks(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_directories(dir / "elsewhere" / "real");
  WriteFile(dir / "elsewhere" / "real" / o.file, o.old_contents);
  fs::create_symlink(fs::path("real") / o.file, dir / "elsewhere" / "middle");
  fs::create_symlink(dir / "elsewhere" / "middle", out / o.file);
  return "";
}

std::string DanglingLink(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_symlink(dir / "gone" / o.file, out / o.file);
  return "";
}

std::string Fifo(const fs::path&, const fs::path& out, const Output& o) {
  return mkfifo((out / o.file).c_str(), 0600) == 0 ? "" : "cannot make a FIFO here";
}

std::string DevZero(const fs::path&, const fs::path& out, const Output& o) {
  fs::create_symlink("/dev/zero", out / o.file);
  return "";
}

std::string Folder(const fs::path&, const fs::path& out, const Output& o) {
  fs::create_directory(out / o.file);
  WriteFile(out / o.file / "inside", "kept");
  return "";
}

bool OwnToNobody(const fs::path& dir) {
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return true;
}

// Root writes through permissions: the run is nobody's, and the folder nobody's but read-only.
std::string ReadOnlyFolder(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFileIfAny(dir, out, o);
  if (geteuid() != 0) return "needs root to hand the folder to another user";
  if (!OwnToNobody(dir)) return "cannot hand the folder to an unprivileged user";
  fs::permissions(out, fs::perms(0555));
  return "";
}

// The output's folder is a 64 KiB memory file system, filled to its last block after the old
// file is written.
std::string FullDisk(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFileIfAny(dir, out, o);
  return recorder_outputs::FillUp(out / "filler");
}

const Fault kFaults[] = {
    // ulimit -f 0: not one byte may be written, with SIGXFSZ at its default action.
    {"FileSizeLimit", OldFileIfAny, "ulimit -f 0; ", false, Expect::Refused, Expect::Refused},
    {"FullDisk", FullDisk, "", false, Expect::Refused, Expect::Refused},
    {"ReadOnlyFolder", ReadOnlyFolder, "", true, Expect::Refused, Expect::Refused},
    {"Link", Link, "", false, Expect::Written, Expect::Kept},
    {"ChainOfLinks", ChainOfLinks, "", false, Expect::Written, Expect::Kept},
    {"DanglingLink", DanglingLink, "", false, Expect::Refused, Expect::Kept},
    {"OldFileOfMode0600", OldFileOfMode0600, "", false, Expect::Written, Expect::Kept},
    {"Fifo", Fifo, "", false, Expect::Refused, Expect::Kept},
    {"DevZero", DevZero, "", false, Expect::Refused, Expect::Kept},
    {"Folder", Folder, "", false, Expect::Refused, Expect::Kept},
};

bool IsFullDisk(const Fault& f) {
  return std::string(f.name) == "FullDisk";
}

// Everything under dir: a file its mode and contents, a link its target, a folder or FIFO its
// kind. What a run may not change, temporary files included.
std::map<std::string, std::string> Everything(const fs::path& dir) {
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path name = it->path().lexically_relative(dir);
    struct stat st {};
    lstat(it->path().c_str(), &st);
    std::string& what = seen[name.string()];
    if (S_ISLNK(st.st_mode)) {
      what = "-> " + fs::read_symlink(it->path()).string();
    } else if (S_ISDIR(st.st_mode)) {
      what = "<folder>";
    } else if (S_ISFIFO(st.st_mode)) {
      what = "<fifo>";
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o ", st.st_mode & 07777);
      what = mode + ReadFile(it->path());
    }
  }
  return seen;
}

class WriteFault : public testing::TestWithParam<std::tuple<Output, Fault>> {};

TEST_P(WriteFault, EndsCleanlyAndLeavesOnlyWhatItMeant) {
  // Named, not bound: a lambda below takes them.
  const Output& o = std::get<0>(GetParam());
  const Fault& f = std::get<1>(GetParam());
  ScratchDir dir;
  const fs::path out = dir.path() / o.folder;
  fs::create_directories(out);
  if (IsFullDisk(f) && mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "mounting a memory file system is not permitted here";
  }
  o.inputs(dir.path());
  if (std::string why = f.make(dir.path(), out, o); !why.empty()) {
    umount2(out.c_str(), MNT_DETACH);
    GTEST_SKIP() << why;
  }
  const auto before = Everything(dir.path());
  std::string target;  // the file at the end of the output's links
  {
    std::error_code ec;
    target = fs::canonical(out / o.file, ec).string();
  }

  const std::string program = f.as_nobody ? recorder_child::ProgramForAnyUser(o.program)
                                          : std::string(RUNVQ_BIN_DIR) + "/" + o.program;
  std::vector<std::string> all = {
      "/bin/sh", "-c", std::string(o.environment) + f.shell + "exec \"$0\" \"$@\"", program};
  all.insert(all.end(), o.args.begin(), o.args.end());
  const auto nobody = [] {
    return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
  };
  const Outcome run =
      recorder_child::RunChild(dir.path(), all, f.as_nobody ? nobody : std::function<bool()>{});
  auto after = Everything(dir.path());
  umount2(out.c_str(), MNT_DETACH);
  std::error_code ec;
  fs::permissions(out, fs::perms(0755), ec);

  ASSERT_FALSE(run.setup_failed);
  ASSERT_FALSE(run.timed_out) << "the run waited for ever";
  ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.err;
  // The other new files the output may make beside its own.
  const std::regex also_made(o.also_made);
  std::erase_if(after, [&](const auto& entry) {
    const fs::path name(entry.first);
    return !before.contains(entry.first) && name.parent_path() == fs::path(o.folder) &&
           name.filename() != o.file && std::regex_match(name.filename().string(), also_made);
  });
  if (o.new_only && f.new_only == Expect::Kept) {
    // What stands at the name is kept. The run then reads it as the start-up file it is, or
    // refuses it with its message.
    if (run.exit_status != 0) {
      EXPECT_NE(run.err.find(o.file), std::string::npos) << run.err;
    }
    if (*o.instead != '\0') {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_TRUE(fs::is_regular_file(out / o.instead)) << "nothing written in its place";
    }
    EXPECT_EQ(after, before);
    return;
  }
  const Expect expect = o.new_only ? f.new_only : f.replaced;
  if (expect == Expect::Refused) {
    EXPECT_NE(run.exit_status, 0) << run.err;
    EXPECT_NE(run.err.find(o.file), std::string::npos) << "no message names the file: " << run.err;
    EXPECT_EQ(after, before);
    return;
  }
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // Only the final target changed: new contents, the same mode.
  ASSERT_FALSE(target.empty());
  const std::string key = fs::path(target).lexically_relative(fs::canonical(dir.path())).string();
  ASSERT_TRUE(before.contains(key)) << key;
  ASSERT_TRUE(after.contains(key)) << key;
  EXPECT_EQ(after[key].substr(0, 5), before.at(key).substr(0, 5)) << "the mode changed";
  EXPECT_NE(after[key], before.at(key)) << "the file was not written";
  auto unchanged_before = before;
  after.erase(key);
  unchanged_before.erase(key);
  EXPECT_EQ(after, unchanged_before);
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, WriteFault,
                         testing::Combine(testing::ValuesIn(Outputs()), testing::ValuesIn(kFaults)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name;
                         });

// One file a program reads, and the program that reads it; every other input is in place.
struct Input {
  const char* name;
  const char* file;
  const char* program;
  std::vector<std::string> args;
  void (*inputs)(const fs::path& dir);
};

void PrintTo(const Input& i, std::ostream* os) {
  *os << i.name;
}

void AllToolInputs(const fs::path& dir) {
  ToolInputs(dir);
  WriteFile(dir / "game.pal", std::string(768, '\x01'));
}

std::vector<Input> Inputs() {
  return {
      {"Settings", "vq.cfg", "runvq-record", {"--frames", "3"}, StartUpFiles},
      {"SpriteSheet", "logo.gfx", "runvq-record", {"--frames", "3"}, StartUpFiles},
      {"Palette", "Pal1.Pal", "runvq-record", {"--frames", "3"}, StartUpFiles},
      {"PackedPng", "dot.png", "gfxtool", {"pack", "out.gfx", "dot.png"}, AllToolInputs},
      {"PackPalette",
       "game.pal",
       "gfxtool",
       {"pack", "out.gfx", "dot.png", "--palette", "game.pal"},
       AllToolInputs},
      {"ListedSheet", "in.gfx", "gfxtool", {"list", "in.gfx"}, AllToolInputs},
      {"UnpackedSheet", "in.gfx", "gfxtool", {"unpack", "in.gfx", "u"}, AllToolInputs},
      {"ConvertedPalette",
       "in.rgb",
       "paltool",
       {"convert", "in.rgb", "out.pal", "--to", "pal"},
       AllToolInputs},
      {"SwatchPalette", "in.rgb", "paltool", {"swatch", "in.rgb", "out.png"}, AllToolInputs},
  };
}

struct ReadFault {
  const char* name;
  void (*make)(const fs::path& file);  // in place of the input
  bool as_nobody;
};

void PrintTo(const ReadFault& f, std::ostream* os) {
  *os << f.name;
}

const ReadFault kReadFaults[] = {
    {"Missing", [](const fs::path&) {}, false},
    {"DanglingLink", [](const fs::path& file) { fs::create_symlink("gone", file); }, false},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, false},
    // No writer ever comes: a read that waited would hang the run.
    {"Fifo", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }, false},
    {"DevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false},
    {"Unreadable",
     [](const fs::path& file) {
       WriteFile(file, "secret");
       fs::permissions(file, fs::perms::none);
     },
     true},
};

class ReadFaultTable : public testing::TestWithParam<std::tuple<Input, ReadFault>> {};

TEST_P(ReadFaultTable, EndsWithAMessageAndMakesNothing) {
  const Input& in = std::get<0>(GetParam());
  const ReadFault& f = std::get<1>(GetParam());
  ScratchDir dir;
  in.inputs(dir.path());
  fs::remove(dir.path() / in.file);
  f.make(dir.path() / in.file);
  if (f.as_nobody && (geteuid() != 0 || !OwnToNobody(dir.path()))) {
    GTEST_SKIP() << "needs root to run as another user";
  }
  const auto before = Everything(dir.path());
  std::vector<std::string> all = {f.as_nobody ? recorder_child::ProgramForAnyUser(in.program)
                                              : std::string(RUNVQ_BIN_DIR) + "/" + in.program};
  all.insert(all.end(), in.args.begin(), in.args.end());
  const auto nobody = [] {
    return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
  };
  const Outcome run =
      recorder_child::RunChild(dir.path(), all, f.as_nobody ? nobody : std::function<bool()>{});

  ASSERT_FALSE(run.setup_failed);
  ASSERT_FALSE(run.timed_out) << "the run waited for ever";
  ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.err;
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.err.find(in.file), std::string::npos) << "no message names the file: " << run.err;
  EXPECT_EQ(Everything(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(EveryInput, ReadFaultTable,
                         testing::Combine(testing::ValuesIn(Inputs()),
                                          testing::ValuesIn(kReadFaults)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name;
                         });

}  // namespace
