// SPDX-License-Identifier: GPL-2.0-or-later
// What the file fault tables share: every file a program writes or reads, the faults put in its
// way, a folder's whole state, and what a run under a fault must and must not do.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "platform/utf8_path.h"
#include "tests/support/held_file.h"
#include "tests/support/recorder_outputs.h"
#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace file_faults {

namespace fs = std::filesystem;
using recorder_child::Outcome;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Stars 500 is clamped to 200 by the Options screen, so a save shows in the file.
inline const std::string kOldSettings = " 500 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";
// Down twice to "Options", Enter, then Esc once the frame is at rest there: the save.
inline const std::vector<std::string> kSaveKeys = {
    "--key", "2:down", "--key", "2:down", "--key", "2:enter", "--key", "80:esc", "--frames", "120"};

// Two 1 x 1 sprites, as the menu needs.
inline std::string TwoSpriteSheet(uint8_t colour) {
  return testing_support::SheetFile({8, 1, colour, 8, 1, colour});
}

inline std::string OnePixelPng(uint8_t index) {
  imageio::IndexedImage image{1, 1, {index}, std::vector<imageio::Rgb>(256), {}};
  std::vector<uint8_t> bytes;
  EXPECT_EQ(imageio::EncodeIndexedPng(image, bytes), "");
  return std::string(bytes.begin(), bytes.end());
}

// The time F12's screenshots are named from, and the start of the names it gives, in the zone
// this test and the program share.
inline constexpr std::time_t kShotTime = 1797811200;
inline std::string ShotName() {
  const std::time_t when = kShotTime;
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&when));
  return std::string("runvq-") + stamp;
}

// One file a program writes: the folder it goes in (relative to the run's folder, "" for that
// folder itself), its name there, what it is before the run (a file of its own kind, so that
// only the fault stands in the way), and the program that writes it.
struct Output {
  const char* name;
  const char* folder;
  std::string file;
  std::string old_contents;
  const char* program;
  std::vector<std::string> args;
  // Writes what the program reads into the run's folder.
  void (*inputs)(const fs::path& dir);
  // A new file only (seeding): whatever stands at the name is kept and never replaced.
  bool new_only = false;
  // The environment of the run, set by the shell before the program starts.
  const char* environment = "";
  // Other new files the run may make in the output's folder (a regular expression).
  std::string also_made = "";
  // A new file only: the name written instead when this one is taken, if the run goes on.
  std::string instead = "";
  // The program makes the output's folder when it is missing.
  bool makes_folder = false;
};

inline void PrintTo(const Output& o, std::ostream* os) {
  *os << o.name;
}

inline void StartUpFiles(const fs::path& dir) {
  recorder_outputs::WriteStartUpFiles(dir);
}

inline void SettingsToSave(const fs::path& dir) {
  recorder_outputs::WriteStartUpFiles(dir);
  fs::remove(dir / "vq.cfg");  // the fault or the old file takes its place
}

inline void ToolInputs(const fs::path& dir) {
  WriteFile(dir / "dot.png", OnePixelPng(5));
  WriteFile(dir / "in.rgb", std::string(768, '\x11'));
  WriteFile(dir / "in.gfx", TwoSpriteSheet(7));
}

// Nothing in the run's folder: the files' folder is the per-user one, seeded at first use.
inline void NoInputs(const fs::path&) {}

// Every output a program of the build writes, on any system.
inline std::vector<Output> Outputs() {
  const std::string old_dump(64768, 'o');
  const std::string shot = ShotName();
  Output settings{"Settings",     "",        "vq.cfg",      kOldSettings,
                  "runvq-record", kSaveKeys, SettingsToSave};
  Output dump{"Dump",      "out",          "000001.bin",
              old_dump,    "runvq-record", {"--frames", "3", "--dump", "out"},
              StartUpFiles};
  dump.also_made = "00000[23]\\.bin";
  dump.makes_folder = true;
  Output png{"PngFrame",     "out",          "000001.png",
             OnePixelPng(1), "runvq-record", {"--frames", "3", "--png", "out"},
             StartUpFiles};
  png.also_made = "00000[23]\\.png";
  png.makes_folder = true;
  Output unpacked{"UnpackedPng",  "out",     "sprite0001.png",
                  OnePixelPng(3), "gfxtool", {"unpack", "in.gfx", "out"},
                  ToolInputs};
  unpacked.also_made = "sprite0002\\.png";
  unpacked.makes_folder = true;
  // F12's pair of new files, named from a fixed time: a name that is taken is passed over.
  Output screenshot{"Screenshot",      "shots",
                    shot + "-001.png", OnePixelPng(6),
                    "screenshot_run",  {"shots", std::to_string(kShotTime)},
                    NoInputs,          true};
  screenshot.also_made = shot + "-00[12](-320x200)?\\.png";
  screenshot.instead = shot + "-002.png";
  // window.cfg as runvq saves it after a resize: the user's other lines stay.
  Output window_cfg{
      "WindowCfg",        "cfg",   "window.cfg", "# mine\nsize = 800x600\n", "window_cfg_run",
      {"cfg/window.cfg"}, NoInputs};
  window_cfg.makes_folder = true;
  return {
      settings,
      dump,
      png,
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
      unpacked,
      screenshot,
      window_cfg,
  };
}

// The per-user folder seeded at first use. Only a POSIX shell can point the program at one of
// the test's own (XDG_DATA_HOME); on Windows it is the known folder of the user's profile.
inline Output SeededFile() {
  Output seeded{
      "SeededFile",      "data/runvq",   "logo.gfx",
      TwoSpriteSheet(4), "runvq-record", {"--frames", "3"},
      NoInputs,          true,           "XDG_DATA_HOME=\"$PWD/data\"; export XDG_DATA_HOME; "};
  seeded.also_made = "Pal1\\.Pal|vq\\.cfg";
  seeded.makes_folder = true;
  return seeded;
}

enum class Expect : uint8_t {
  Written,  // the run succeeds and the file (at the end of its links) holds the new contents
  Refused,  // the run ends with a message naming the file; nothing changes
  Kept,     // a new file only: what stands at the name stays as it is
  Made,     // the run succeeds: the program makes the missing folder and writes the file in it
};

struct Fault {
  const char* name;
  // Before the run, with the output's folder made: puts the fault in place (the old file, a
  // link, a FIFO, ...). Returns why it cannot be made here, or "".
  std::string (*make)(const fs::path& dir, const fs::path& out, const Output& o);
  Expect replaced;  // for an output that replaces its file
  Expect new_only;  // for a new file only
  // When refused, the message says this (a regular expression): the error stop's words for
  // vq.cfg, the file layer's for the others.
  const char* words = "";
  const char* shell = "";  // the shell's commands before it starts the program (POSIX)
  bool as_nobody = false;  // run as an unprivileged user (POSIX)
  // Another program holds the old file while the program runs (Windows): windows_hold_file's
  // access, sharing and time in milliseconds.
  std::vector<std::string> hold = {};
  // The run's folder, below the test's own (UTF-8): a name of another script, a long path.
  const char* run_folder = "";
  bool in_folder = false;  // the fault is the folder's, which the message may name instead
  Expect folder_made = Expect::Refused;  // a fault of the folder, for a program that makes it
};

inline void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

inline std::string OldFile(const fs::path&, const fs::path& out, const Output& o) {
  WriteFile(out / o.file, o.old_contents);
  return "";
}

// What a fault of the folder meets: the old file, or for a new file only, none.
inline std::string OldFileIfAny(const fs::path& dir, const fs::path& out, const Output& o) {
  return o.new_only ? "" : OldFile(dir, out, o);
}

// Everything under dir: a file its permissions and contents, a link its target, a folder or FIFO
// its kind. What a run may not change, temporary files included.
inline std::map<std::string, std::string> Everything(const fs::path& dir) {
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path name = it->path().lexically_relative(dir);
    const fs::file_status st = fs::symlink_status(it->path());
    std::string& what = seen[platform::Utf8FromPath(name)];
    if (fs::is_symlink(st)) {
      what = "-> " + fs::read_symlink(it->path()).string();
    } else if (fs::is_directory(st)) {
      what = "<folder>";
    } else if (fs::is_fifo(st)) {
      what = "<fifo>";
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o ", static_cast<unsigned>(st.permissions()) & 07777);
      what = mode + ReadFile(it->path());
    }
  }
  return seen;
}

// The whole of the run's folder before the run, and the file at the end of the output's links.
struct Before {
  std::map<std::string, std::string> everything;
  std::string target;
};

inline Before TakeStock(const fs::path& dir, const fs::path& out, const Output& o) {
  Before before{Everything(dir), {}};
  std::error_code ec;
  before.target = platform::Utf8FromPath(fs::canonical(out / o.file, ec));
  return before;
}

// The entry of seen named key, or failing that the one whose name differs from it only in case.
inline std::string NameInAnyCase(const std::map<std::string, std::string>& seen,
                                 const std::string& key) {
  if (seen.contains(key)) return key;
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& entry : seen) {
    if (lower(entry.first) == lower(key)) return entry.first;
  }
  return key;
}

// The run ended cleanly and did what the output and the fault call for, and nothing else.
inline void ExpectCleanRun(const fs::path& dir, const Output& o, const Fault& f,
                           const Before& before, std::map<std::string, std::string> after,
                           const Outcome& run) {
  ASSERT_FALSE(run.setup_failed);
  ASSERT_FALSE(run.timed_out) << "the run waited for ever";
  ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.err;
  // The other new files the output may make beside its own.
  const std::regex also_made(o.also_made);
  std::erase_if(after, [&](const auto& entry) {
    const fs::path name(entry.first);
    return !before.everything.contains(entry.first) && name.parent_path() == fs::path(o.folder) &&
           name.filename() != o.file && std::regex_match(name.filename().string(), also_made);
  });
  const Expect expect =
      f.in_folder && o.makes_folder ? f.folder_made : (o.new_only ? f.new_only : f.replaced);
  if (expect == Expect::Made) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::string file = (fs::path(o.folder) / o.file).generic_string();
    ASSERT_TRUE(after.contains(file)) << "the file was not written";
    after.erase(file);
    EXPECT_EQ(after[o.folder], "<folder>");
    after.erase(o.folder);
    EXPECT_EQ(after, before.everything);
    return;
  }
  if (expect == Expect::Kept) {
    // What stands at the name is kept. The run then reads it as the start-up file it is, or
    // refuses it with its message.
    if (run.exit_status != 0) {
      EXPECT_NE(run.err.find(o.file), std::string::npos) << run.err;
    }
    if (!o.instead.empty()) {
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_TRUE(fs::is_regular_file(dir / o.folder / o.instead))
          << "nothing written in its place";
    }
    EXPECT_EQ(after, before.everything);
    return;
  }
  if (expect == Expect::Refused) {
    EXPECT_NE(run.exit_status, 0) << run.err;
    const bool named = run.err.find(o.file) != std::string::npos ||
                       (f.in_folder && run.err.find(o.folder) != std::string::npos);
    EXPECT_TRUE(named) << "no message names the file: " << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex(f.words))) << run.err;
    EXPECT_EQ(after, before.everything);
    return;
  }
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // Only the final target changed: new contents, the same permissions.
  ASSERT_FALSE(before.target.empty());
  const std::string key = platform::Utf8FromPath(
      platform::PathFromUtf8(before.target).lexically_relative(fs::canonical(dir)));
  // Where names differ only in case, Windows finds the file by its name in any case.
  const std::string key_before = NameInAnyCase(before.everything, key);
  const std::string key_after = NameInAnyCase(after, key);
  ASSERT_TRUE(before.everything.contains(key_before)) << key;
  ASSERT_TRUE(after.contains(key_after)) << key;
  EXPECT_EQ(after[key_after].substr(0, 5), before.everything.at(key_before).substr(0, 5))
      << "the permissions changed";
  EXPECT_NE(after[key_after], before.everything.at(key_before)) << "the file was not written";
  auto unchanged_before = before.everything;
  after.erase(key_after);
  unchanged_before.erase(key_before);
  EXPECT_EQ(after, unchanged_before);
}

// How a table runs the program: without a shell where none is needed, through one where the
// fault or the output asks for it.
using RunOutput = Outcome (*)(const fs::path& dir, const Output& o, const Fault& f);

inline Outcome RunDirectly(const fs::path& dir, const Output& o, const Fault&) {
  return recorder_child::RunProgram(dir, recorder_child::ProgramOfBuild(o.program), o.args);
}

// The output under the fault: the fault made in the fault's run folder, the program run (by
// run, which holds the old file meanwhile where the fault says so), then judged. undo, when given,
// takes away what the fault put on the system.
inline void WriteUnderFault(const Output& o, const Fault& f, RunOutput run,
                            void (*undo)(const fs::path& out) = nullptr) {
  testing_support::ScratchDir scratch;
  const fs::path root = scratch.path() / platform::PathFromUtf8(f.run_folder);
  fs::create_directories(root);
  const fs::path out = root / o.folder;
  fs::create_directories(out);
  o.inputs(root);
  if (std::string why = f.make(root, out, o); !why.empty()) {
    if (undo != nullptr) undo(out);
    GTEST_SKIP() << why;
  }
  const Before before = TakeStock(root, out, o);
  const Outcome outcome = run(root, o, f);
  auto after = Everything(root);
  if (undo != nullptr) undo(out);
  // A read-only file or folder would outlast the test: Windows removes neither.
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(out))) {
    fs::permissions(out, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  if (fs::is_regular_file(fs::symlink_status(out / o.file))) {
    fs::permissions(out / o.file, fs::perms::owner_write, fs::perm_options::add, ec);
  }
  ExpectCleanRun(root, o, f, before, std::move(after), outcome);
}

inline std::string ReadOnlyFile(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFile(dir, out, o);
  fs::permissions(out / o.file, fs::perms(0444));
  return "";
}

inline std::string Folder(const fs::path&, const fs::path& out, const Output& o) {
  fs::create_directory(out / o.file);
  WriteFile(out / o.file / "inside", "kept");
  return "";
}

// The output's folder is not there: a program that makes its folder makes it, any other says so.
inline std::string MissingFolder(const fs::path&, const fs::path& out, const Output& o) {
  if (*o.folder == '\0') return "the file is in the run's own folder";
  fs::remove(out);
  return "";
}

// A file has the name of the output's folder.
inline std::string FileAsFolder(const fs::path&, const fs::path& out, const Output& o) {
  if (*o.folder == '\0') return "the file is in the run's own folder";
  fs::remove(out);
  WriteFile(out, "a file, not a folder");
  return "";
}

// The faults that every system can put in a program's way, with the same words everywhere. On
// Windows the read-only attribute stands for the mode.
inline std::vector<Fault> CommonFaults() {
  return {
      {.name = "ReadOnlyFile",
       .make = ReadOnlyFile,
       .replaced = Expect::Refused,
       .new_only = Expect::Kept,
       .words = "Permission denied"},
      {.name = "Folder",
       .make = Folder,
       .replaced = Expect::Refused,
       .new_only = Expect::Kept,
       .words = "Permission denied|it is a folder"},
      {.name = "MissingFolder",
       .make = MissingFolder,
       .replaced = Expect::Refused,
       .new_only = Expect::Refused,
       .words = "Path not found|its folder does not exist",
       .in_folder = true,
       .folder_made = Expect::Made},
      {.name = "FileAsFolder",
       .make = FileAsFolder,
       .replaced = Expect::Refused,
       .new_only = Expect::Refused,
       .words = "Path not found|a part of the path is not a folder",
       .in_folder = true},
  };
}

// One file a program reads, and the program that reads it; every other input is in place.
struct Input {
  const char* name;
  const char* file;
  const char* program;
  std::vector<std::string> args;
  void (*inputs)(const fs::path& dir);
};

inline void PrintTo(const Input& i, std::ostream* os) {
  *os << i.name;
}

inline void AllToolInputs(const fs::path& dir) {
  ToolInputs(dir);
  WriteFile(dir / "game.pal", std::string(768, '\x01'));
}

inline std::vector<Input> Inputs() {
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
  bool as_nobody = false;              // read as an unprivileged user (POSIX)
  bool held = false;                   // held open without sharing while the program runs
};

inline void PrintTo(const ReadFault& f, std::ostream* os) {
  *os << f.name;
}

// The run ended with a message naming the input, and made nothing.
inline void ExpectRefusedRead(const fs::path& dir, const Input& in,
                              const std::map<std::string, std::string>& before,
                              const Outcome& run) {
  ASSERT_FALSE(run.setup_failed);
  ASSERT_FALSE(run.timed_out) << "the run waited for ever";
  ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.err;
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(run.err.find(in.file), std::string::npos) << "no message names the file: " << run.err;
  EXPECT_EQ(Everything(dir), before);
}

using RunInput = Outcome (*)(const fs::path& dir, const Input& in, const ReadFault& f);

inline Outcome ReadDirectly(const fs::path& dir, const Input& in, const ReadFault&) {
  return recorder_child::RunProgram(dir, recorder_child::ProgramOfBuild(in.program), in.args);
}

// The input under the fault: put in its place, the program run, then judged. ready, when given,
// readies the folder for the run (hands it to another user) or says why it cannot.
inline void ReadUnderFault(const Input& in, const ReadFault& f, RunInput run,
                           std::string (*ready)(const fs::path& dir,
                                                const ReadFault& f) = nullptr) {
  testing_support::ScratchDir dir;
  in.inputs(dir.path());
  fs::remove(dir.path() / in.file);
  f.make(dir.path() / in.file);
  if (ready != nullptr) {
    if (std::string why = ready(dir.path(), f); !why.empty()) GTEST_SKIP() << why;
  }
  const auto before = Everything(dir.path());
  Outcome outcome;
  {
    std::optional<testing_support::HeldFile> held;
    if (f.held) {
      held.emplace(dir.path() / in.file);
      if (!held->WhyNot().empty()) GTEST_SKIP() << held->WhyNot();
    }
    outcome = run(dir.path(), in, f);
  }
  ExpectRefusedRead(dir.path(), in, before, outcome);
}

inline std::vector<ReadFault> CommonReadFaults() {
  return {
      {"Missing", [](const fs::path&) {}},
      {"Folder", [](const fs::path& file) { fs::create_directory(file); }},
      {"HeldOpen", [](const fs::path& file) { WriteFile(file, "held"); }, false, true},
  };
}

// A case's name: its file's, then its fault's.
struct ParamName {
  template <class Param>
  std::string operator()(const testing::TestParamInfo<Param>& p) const {
    return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).name;
  }
};

}  // namespace file_faults
