// SPDX-License-Identifier: GPL-2.0-or-later
// Which programs go to a DOS PC emulator, and the emulator's command line.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emu/dos_program.h"
#include "emu/game_runner.h"
#include "platform/dos_emulators.h"

namespace {

// Checks how a file is told to be a DOS program and how the command that runs it is put together.
// The helpers build small MZ files in memory whose header sizes are right until a test spoils one
// word, and KindOfProgram judges them by their first bytes and the file's size. ChooseGameRunner
// gets a ProgramFinder made of lambdas, so what is on PATH or installed comes from the table row
// and not from the computer running the tests. The expected arguments come from Family, which asks
// platform::ConsoleSwitches, so one table serves Windows and other systems.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A DOS program of bytes in all (at least 64): a header of 4 paragraphs whose sizes say so.
std::vector<uint8_t> DosProgram(size_t bytes) {
  std::vector<uint8_t> program(bytes, 0x90);
  program[0] = 'M';
  program[1] = 'Z';
  // The bytes used in the last 512-byte page, 0 standing for a full one, then the pages rounded
  // up. 100 bytes give 100 and 1, 700 give 188 and 2, and 1024 give 0 and 2.
  PutWord(program, 2, static_cast<uint32_t>(bytes % 512));
  PutWord(program, 4, static_cast<uint32_t>((bytes + 511) / 512));
  PutWord(program, 6, 0);
  // Paragraphs are 16 bytes, so this header ends at 40h, just behind the four-byte offset at 3Ch.
  // That offset stays 90909090h from the fill, far past the end, so no signature is found through
  // it.
  PutWord(program, 8, 4);
  return program;
}

// One whose offset at 3Ch points to sig (placed at 80h).
std::vector<uint8_t> Program(const std::string& sig, uint32_t offset = 0x80) {
  // The signature ends the file: with four bytes the size is 84h, which makes 83h the last byte. A
  // signature with zeros in it must come as a string of explicit length, or it would stop at the
  // first zero.
  std::vector<uint8_t> bytes = DosProgram(0x80 + sig.size());
  for (size_t i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<uint8_t>(offset >> (8 * i));
  for (size_t i = 0; i < sig.size(); ++i) bytes[0x80 + i] = static_cast<uint8_t>(sig[i]);
  return bytes;
}

// The braces pick the iterator-range constructor, since string iterators cannot turn into bytes.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// A DOS program with the word at `at` made value.
std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
  // bytes is this function's own copy, so the caller's program keeps its right sizes.
  PutWord(bytes, at, value);
  return bytes;
}

// The damaged rows each break one size rule. In a file of 100 bytes, 2 pages with 100 in the last
// claim 612 bytes, and a header of 7 paragraphs claims 112. A header of 1 paragraph has 16 bytes,
// too few for its fields, while 2 paragraphs are enough. An image smaller than the file is fine,
// as with 700 bytes whose page count is made 1: it claims only 188.
TEST(DosProgram, TellsDosProgramsFromOthers) {
  struct Case {
    const char* why;
    std::vector<uint8_t> start;
    emu::ProgramKind kind;
    int64_t file_bytes = -1;  // the file's size when more than start
  };
  std::vector<uint8_t> old_signature = DosProgram(100);
  old_signature[0] = 'Z';
  old_signature[1] = 'M';
  using enum emu::ProgramKind;
  // One byte less than the 28 that the fields of an MZ header take. The signature is still there,
  // so the answer is a damaged DOS program and not another kind of file.
  std::vector<uint8_t> cut_short = DosProgram(64);
  cut_short.resize(27);
  const Case cases[] = {
      {"plain DOS program", Program("\x01\x02\x03\x04"), Dos},
      {"old ZM signature", old_signature, Dos},
      {"a whole page, its last counted as 0", DosProgram(1024), Dos},
      {"a header no longer than its fields", WithWord(DosProgram(40), 8, 2), Dos},
      {"an image shorter than the file (an overlay behind it)", WithWord(DosProgram(700), 4, 1),
       Dos},
      {"a file larger than the part read", DosProgram(64 * 1024), Dos, 200000},
      {"Windows PE", Program(std::string("PE\0\0", 4)), Other},
      {"NE with a DOS stub", Program("NE\x05\x0A"), Dos},
      {"LE with a DOS stub", Program(std::string("LE\0\0", 4)), Dos},
      {"LX with a DOS stub", Program(std::string("LX\0\0", 4)), Dos},
      {"PE without its two zeros", Program("PEPE"), Dos},
      {"offset past the end", Program(std::string("PE\0\0", 4), 0xFFFFFFF0u), Dos},
      {"offset at the last byte", Program(std::string("PE\0\0", 4), 0x83), Dos},
      // Cut short, or sizes that point past the file: an emulator would hang in it.
      {"just MZ", Bytes("MZ"), DamagedDos},
      {"a header cut short", cut_short, DamagedDos},
      {"pages past the file", WithWord(DosProgram(100), 4, 2), DamagedDos},
      {"the last page's bytes past the file", WithWord(DosProgram(100), 2, 101), DamagedDos},
      {"the last page's count past a page", WithWord(DosProgram(100), 2, 512), DamagedDos},
      {"no pages", WithWord(DosProgram(100), 4, 0), DamagedDos},
      {"a header past the image", WithWord(DosProgram(100), 8, 7), DamagedDos},
      {"a header shorter than its fields", WithWord(DosProgram(100), 8, 1), DamagedDos},
      {"the file cut short behind the part read", DosProgram(64 * 1024), DamagedDos, 60000},
      {"ELF",
       Bytes("\x7F"
             "ELF\x02\x01\x01"),
       Other},
      {"script", Bytes("#!/bin/sh\nexit 7\n"), Other},
      {"lower-case mz", Bytes("mz\x90\x00"), Other},
      {"one byte", Bytes("M"), Other},
      {"empty", {}, Other},
  };
  for (const Case& c : cases) {
    // Without a size of its own the row's bytes are the whole file. The 64 KiB rows claim 65536
    // bytes: a file of 200000 holds them, one of 60000 does not, though the bytes passed are the
    // same.
    const uint64_t size = c.file_bytes >= 0 ? static_cast<uint64_t>(c.file_bytes) : c.start.size();
    EXPECT_EQ(emu::KindOfProgram(c.start, size), c.kind) << c.why;
  }
}

// The word is replaced as one string and never split, so a folder with a space in its name stays a
// single argument.
TEST(GameRunner, PlaceholdersStandInOneWordInOnePass) {
  EXPECT_EQ(emu::WithPlaceholders("{dir}", "/a b", "/a b/vq.EXE"), "/a b");
  EXPECT_EQ(emu::WithPlaceholders("--in={dir}:{exe}{dir}", "/d", "/d/x"), "--in=/d:/d/x/d");
  // What the folder's name holds is not looked at again.
  EXPECT_EQ(emu::WithPlaceholders("{dir}", "/x{exe}", "/x{exe}/vq.EXE"), "/x{exe}");
  // Unknown, unclosed and upper-case names stay as typed. In {{exe}} the match begins at the
  // second brace, so the outer pair is left around the path.
  EXPECT_EQ(emu::WithPlaceholders("{di}{dir {DIR} {{exe}}", "/d", "/d/x"), "{di}{dir {DIR} {/d/x}");
}

// The dosbox family's arguments for the emulator named name: its console switch where this
// system has one, then the ones every system gets.
std::vector<std::string> Family(const std::string& program, const std::string& name,
                                std::vector<std::string> quiet, bool fullscreen) {
  // The first argument is the program as it was named, not where it was found: dosbox-x on PATH is
  // still passed as dosbox-x. name is separate because a configured or installed program is a full
  // path, while the switches go by the bare name.
  std::vector<std::string> args = {program};
  // Words from a configured command, such as -conf and its file, also come in here, ahead of the
  // switches added below.
  args.insert(args.end(), quiet.begin(), quiet.end());
  for (const std::string& s : platform::ConsoleSwitches(name)) args.push_back(s);
  if (fullscreen) args.emplace_back("-fullscreen");
  // Each -c carries one DOS command, run in this order: the drive must be mounted before it is
  // made current, and current before vq.exe is found. The mount names the folder as a dot, so its
  // real name, with whatever quotes or spaces, never has to pass through the DOS command line.
  for (const char* word :
       {"-exit", "-c", "@mount c . >nul", "-c", "@c:", "-c", "@vq.exe", "-c", "@exit"}) {
    args.emplace_back(word);
  }
  return args;
}

// The rows follow the order of choice: a configured command settles it, even when it cannot be
// started; otherwise the first of the family on PATH; otherwise an installed one; otherwise a
// problem with advice. A row with a problem expects an empty path and no arguments.
TEST(GameRunner, ChoosesTheCommandAndItsArguments) {
  struct Case {
    const char* why;
    const char* configured;
    bool fullscreen;
    std::map<std::string, std::string> on_path;
    // Where the installed-program search finds one, as (index in kDosEmulators, path).
    std::pair<size_t, std::string> installed;
    std::string path;
    std::vector<std::string> args;
    std::string problem;
    std::string chosen;  // the start of the reason --verbose gives
  };
  // A space, quotes, a dollar sign and a semicolon: the name would come out changed if the command
  // were split after the placeholders are filled in, or handed to a shell.
  const std::string dir = "/home/me/my \"game\" $HOME;x";
  const std::string exe = dir + "/vq.EXE";
  // The order of preference, as the messages print it. With dosbox and dosbox-x both on PATH,
  // dosbox-x is taken.
  const std::string family = "dosbox-staging, dosbox-x, dosbox";
  const Case cases[] = {
      {"the first of the family on PATH, quiet",
       "",
       false,
       {{"dosbox", "/usr/bin/dosbox"}, {"dosbox-x", "/opt/x/dosbox-x"}},
       {0, "/installed/dosbox.exe"},
       "/opt/x/dosbox-x",
       Family("dosbox-x", "dosbox-x", {"-fastlaunch"}, false),
       "",
       "dosbox-x at /opt/x/dosbox-x, the first of " + family + " on PATH"},
      {"staging before the others, full screen as the menu was",
       "",
       true,
       {{"dosbox", "/usr/bin/dosbox"}, {"dosbox-staging", "/s/dosbox-staging"}},
       {},
       "/s/dosbox-staging",
       Family("dosbox-staging", "dosbox-staging", {}, true),
       "",
       "dosbox-staging at /s/dosbox-staging, the first"},
      {"plain dosbox",
       "",
       false,
       {{"dosbox", "/usr/bin/dosbox"}},
       {},
       "/usr/bin/dosbox",
       Family("dosbox", "dosbox", {}, false),
       "",
       "dosbox at /usr/bin/dosbox"},
      {"none on PATH: an installed one, as itself",
       "",
       true,
       {{"dosemu", "/usr/bin/dosemu"}},
       {1, "C:\\Programs\\DOSBox-X\\dosbox-x.exe"},
       "C:\\Programs\\DOSBox-X\\dosbox-x.exe",
       Family("C:\\Programs\\DOSBox-X\\dosbox-x.exe", "dosbox-x", {"-fastlaunch"}, true),
       "",
       "dosbox-x at C:\\Programs\\DOSBox-X\\dosbox-x.exe, found there, where its installer puts "
       "it (none of " +
           family + " is on PATH)"},
      {"none on PATH nor installed",
       "",
       false,
       {{"dosemu", "/usr/bin/dosemu"}},
       {},
       "",
       {},
       std::string(platform::NoEmulatorAdvice()),
       ""},
      {"placeholders, each in its word, and nothing added even full screen",
       "my-runner --folder {dir} -run '{exe}' \"x {dir} y\"",
       true,
       {{"my-runner", "/bin/my-runner"}},
       {},
       "/bin/my-runner",
       {"my-runner", "--folder", dir, "-run", exe, "x " + dir + " y"},
       "",
       "/bin/my-runner, as game_runner says (its own arguments)"},
      {"a configured command without placeholders is one of the family",
       "dosbox -conf '/my conf/d.conf'",
       true,
       {{"dosbox", "/usr/bin/dosbox"}},
       {},
       "/usr/bin/dosbox",
       Family("dosbox", "dosbox", {"-conf", "/my conf/d.conf"}, true),
       "",
       "/usr/bin/dosbox, as game_runner says (with the arguments of " + family + ")"},
      {"the family known by the file's name, in any folder and case",
       "'C:\\Emu\\DOSBox-X.EXE'",
       false,
       {{"C:\\Emu\\DOSBox-X.EXE", "C:\\Emu\\DOSBox-X.EXE"}},
       {},
       "C:\\Emu\\DOSBox-X.EXE",
       Family("C:\\Emu\\DOSBox-X.EXE", "dosbox-x", {"-fastlaunch"}, false),
       "",
       "C:\\Emu\\DOSBox-X.EXE, as game_runner"},
      {"another emulator without placeholders: only what the family shares",
       "/opt/emu/dosbox-y",
       false,
       {{"/opt/emu/dosbox-y", "/opt/emu/dosbox-y"}},
       {},
       "/opt/emu/dosbox-y",
       {"/opt/emu/dosbox-y", "-exit", "-c", "@mount c . >nul", "-c", "@c:", "-c", "@vq.exe", "-c",
        "@exit"},
       "",
       "/opt/emu/dosbox-y, as game_runner"},
      {"a path as the program",
       "/opt/emu/run {exe}",
       false,
       {{"/opt/emu/run", "/opt/emu/run"}},
       {},
       "/opt/emu/run",
       {"/opt/emu/run", exe},
       "",
       "/opt/emu/run, as game_runner"},
      {"configured but not on PATH: no installed one instead",
       "dosbox-y {exe}",
       false,
       {{"dosbox", "/usr/bin/dosbox"}},
       {2, "C:\\DOSBox-0.74\\dosbox.exe"},
       "",
       {},
       "the game runner 'dosbox-y' cannot be started: not found on PATH",
       ""},
      {"a configured path that is not there",
       "/no/such {exe}",
       false,
       {},
       {},
       "",
       {},
       "the game runner '/no/such' cannot be started: No such file or directory",
       ""},
      {"a configured path that is a folder",
       "/opt/emu/ {exe}",
       false,
       {},
       {},
       "",
       {},
       "the game runner '/opt/emu/' cannot be started: it is a folder, not a file",
       ""},
      {"a configured path this user may not run",
       "/opt/emu/locked",
       false,
       {},
       {},
       "",
       {},
       "the game runner '/opt/emu/locked' cannot be started: Permission denied",
       ""},
      {"configured with an unclosed quote",
       "dosbox 'x",
       false,
       {{"dosbox", "/usr/bin/dosbox"}},
       {},
       "",
       {},
       "game_runner 'dosbox 'x': an unclosed '",
       ""},
  };
  for (const Case& c : cases) {
    emu::ProgramFinder finder;
    // An empty string means not found. Configured programs with a folder in their name are looked
    // up here too, so those rows list the full path as a key.
    finder.on_path = [&](const std::string& name) {
      auto found = c.on_path.find(name);
      return found == c.on_path.end() ? std::string() : found->second;
    };
    // Gives the errno value that says why a path cannot be run, which becomes the end of the
    // problem text. A bare name such as dosbox-y is reported as not found on PATH instead.
    finder.refusal = [](const std::string& path) {
      if (path == "/opt/emu/") return EISDIR;
      return path == "/opt/emu/locked" ? EACCES : ENOENT;
    };
    std::vector<std::string> asked;
    finder.installed = [&](std::span<const platform::InstalledProgram> programs) {
      for (const auto& program : programs) asked.push_back(program.file);
      // The index tells which of the family was found, and so which switches it gets: 1 is
      // dosbox-x, with -fastlaunch. Rows with {} give an empty path, which counts as nothing
      // installed.
      return platform::InstalledPlace{c.installed.first, c.installed.second, "found there"};
    };
    const emu::GameRunner got =
        emu::ChooseGameRunner(c.configured, dir, exe, emu::HandOverLook{c.fullscreen}, finder);
    EXPECT_EQ(got.path, c.path) << c.why;
    EXPECT_EQ(got.args, c.args) << c.why;
    EXPECT_EQ(got.problem, c.problem) << c.why;
    // Finding the text at position 0 makes this a test of the beginning only. An empty chosen fits
    // any reason, so rows with a problem leave it unchecked.
    EXPECT_EQ(got.why.rfind(c.chosen, 0), 0u) << c.why << ": " << got.why;
    // Installed ones are looked for only when none is configured or on PATH, all three at once.
    const bool looked =
        *c.configured == '\0' && c.on_path.count("dosbox") == 0 && c.on_path.count("dosbox-x") == 0;
    // In the order of the family. The first and last share a file name, so only their folders tell
    // them apart.
    const std::vector<std::string> all = {"dosbox.exe", "dosbox-x.exe", "dosbox.exe"};
    EXPECT_EQ(asked, looked ? all : std::vector<std::string>()) << c.why;
  }
}

// Where the installers put the family, and the switches each takes to keep out of sight.
TEST(GameRunner, KnowsWhereTheFamilyIsInstalled) {
  emu::ProgramFinder finder;
  // With nothing configured and nothing on PATH, the search for installed programs is sure to be
  // reached.
  finder.on_path = [](const std::string&) { return std::string(); };
  std::vector<platform::InstalledProgram> seen;
  finder.installed = [&](std::span<const platform::InstalledProgram> programs) {
    // Copied because a span only views the caller's list, and the checks come after the call has
    // returned.
    seen.assign(programs.begin(), programs.end());
    return platform::InstalledPlace{};
  };
  emu::ChooseGameRunner("", "/d", "/d/vq.EXE", {}, finder);
  // Must stop the test on failure, since the lines below index three entries.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].folders, std::vector<std::string>{"DOSBox Staging"});
  EXPECT_EQ(seen[1].folders, std::vector<std::string>{"DOSBox-X"});
  // DOSBox's installer names its folder with the version.
  EXPECT_EQ(seen[2].folders, std::vector<std::string>{"DOSBox-*"});
#ifdef _WIN32
  EXPECT_EQ(platform::ConsoleSwitches("dosbox"), std::vector<std::string>{"-noconsole"});
  EXPECT_EQ(platform::ConsoleSwitches("dosbox-staging"), std::vector<std::string>{"-noconsole"});
#else
  EXPECT_EQ(platform::ConsoleSwitches("dosbox"), std::vector<std::string>{});
  EXPECT_EQ(platform::ConsoleSwitches("dosbox-staging"), std::vector<std::string>{});
#endif
  EXPECT_EQ(platform::ConsoleSwitches("dosbox-x"), std::vector<std::string>{});
}

// An empty answer means the command can be read; whether the program exists is not asked. Blanks
// alone are an error here, unlike the empty setting, which leaves the choice to ChooseGameRunner.
TEST(GameRunner, RefusesCommandsThatAreNone) {
  EXPECT_EQ(emu::GameRunnerProblem("dosbox -c \"mount c {dir}\""), "");
  EXPECT_EQ(emu::GameRunnerProblem("  "), "no command");
  EXPECT_EQ(emu::GameRunnerProblem("dosbox \"x"), "an unclosed \"");
}

}  // namespace
