// SPDX-License-Identifier: GPL-2.0-or-later
// Which programs go to a DOS PC emulator, and the emulator's command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/emulated/dos_program.h"
#include "host/emulated/game_runner.h"

namespace {

// An MZ header whose offset at 3Ch points to sig (placed at 80h); a short header when sig is
// empty.
std::vector<uint8_t> Program(const std::string& sig, uint32_t offset = 0x80) {
  // The data ends where sig ends: with a four-byte sig it is 84h bytes long and its last byte is
  // at 83h.
  std::vector<uint8_t> bytes(0x80 + sig.size(), 0);
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // The offset is stored low byte first, so 0x80 becomes 80 00 00 00 at 3Ch to 3Fh.
  for (size_t i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<uint8_t>(offset >> (8 * i));
  for (size_t i = 0; i < sig.size(); ++i) bytes[0x80 + i] = static_cast<uint8_t>(sig[i]);
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The cases fix the rule: MZ or ZM at the start means a DOS program, unless the offset at 3Ch
// leads to PE and two zeros. NE, LE and LX still count as DOS, as does a header too short to hold
// the offset.
TEST(DosProgram, TellsDosProgramsFromOthers) {
  struct Case {
    const char* why;
    std::vector<uint8_t> start;
    bool dos;
  };
  // The explicit lengths keep zero bytes in the data: "PE\0\0" made into a string without its 4
  // would end after PE. With offset 0x83 just one byte is left, too few for a signature, so the
  // program stays a DOS one.
  const Case cases[] = {
      {"plain DOS program", Program("\x01\x02\x03\x04"), true},
      {"old ZM signature", Bytes("ZM\x10\x00"), true},
      {"header shorter than 3Ch",
       Bytes(std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0", 16)), true},
      {"just MZ", Bytes("MZ"), true},
      {"Windows PE", Program(std::string("PE\0\0", 4)), false},
      {"NE with a DOS stub", Program("NE\x05\x0A"), true},
      {"LE with a DOS stub", Program(std::string("LE\0\0", 4)), true},
      {"LX with a DOS stub", Program(std::string("LX\0\0", 4)), true},
      {"PE without its two zeros", Program("PEPE"), true},
      {"offset past the end", Program(std::string("PE\0\0", 4), 0xFFFFFFF0u), true},
      {"offset at the last byte", Program(std::string("PE\0\0", 4), 0x83), true},
      {"ELF",
       Bytes("\x7F"
             "ELF\x02\x01\x01"),
       false},
      {"script", Bytes("#!/bin/sh\nexit 7\n"), false},
      {"lower-case mz", Bytes("mz\x90\x00"), false},
      {"one byte", Bytes("M"), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(emu::IsDosProgram(c.start), c.dos) << c.why;
}

TEST(GameRunner, PlaceholdersStandInOneWordInOnePass) {
  // The space in the folder's name does not split the word, because the words are already separate
  // when the placeholders are filled in.
  EXPECT_EQ(emu::WithPlaceholders("{dir}", "/a b", "/a b/vq.EXE"), "/a b");
  EXPECT_EQ(emu::WithPlaceholders("--in={dir}:{exe}{dir}", "/d", "/d/x"), "--in=/d:/d/x/d");
  // What the folder's name holds is not looked at again.
  EXPECT_EQ(emu::WithPlaceholders("{dir}", "/x{exe}", "/x{exe}/vq.EXE"), "/x{exe}");
  // Only the exact spellings {dir} and {exe} are replaced. In {{exe}} the outer braces are plain
  // text around a placeholder, which gives {/d/x}.
  EXPECT_EQ(emu::WithPlaceholders("{di}{dir {DIR} {{exe}}", "/d", "/d/x"), "{di}{dir {DIR} {/d/x}");
}

TEST(GameRunner, ChoosesTheCommandAndItsArguments) {
  // The folder is mounted as ".", not by its name, so the quote, $ and ; in dir below never enter
  // a DOSBox command. The current folder must therefore be the game's when the emulator starts.
  const std::vector<std::string> dosbox_args = {
      "-c", "mount c .", "-c", "c:", "-c", "vq.exe", "-c", "exit"};
  auto with_dosbox_args = [&](std::vector<std::string> args) {
    args.insert(args.end(), dosbox_args.begin(), dosbox_args.end());
    return args;
  };
  struct Case {
    const char* why;
    const char* configured;
    // Stands in for PATH: the name asked for and the file found for it.
    std::map<std::string, std::string> on_path;
    std::string path;
    std::vector<std::string> args;
    std::string problem;
  };
  // Holds characters that a shell would act on. The expected arguments carry them unchanged, so
  // the name must reach the emulator without quoting or expansion.
  const std::string dir = "/home/me/my \"game\" $HOME;x";
  const std::string exe = dir + "/vq.EXE";
  // An empty configured command means a search of the DOSBox family, where plain dosbox gives way
  // to dosbox-x and dosbox-staging. A configured command with a placeholder is used just as
  // written; one without gets the DOSBox arguments added after its own. Where there is a problem,
  // path and args are both empty.
  const Case cases[] = {
      {"the first of the family on PATH",
       "",
       {{"dosbox", "/usr/bin/dosbox"}, {"dosbox-x", "/opt/x/dosbox-x"}},
       "/opt/x/dosbox-x",
       with_dosbox_args({"dosbox-x"}),
       ""},
      {"staging before the others",
       "",
       {{"dosbox", "/usr/bin/dosbox"}, {"dosbox-staging", "/s/dosbox-staging"}},
       "/s/dosbox-staging",
       with_dosbox_args({"dosbox-staging"}),
       ""},
      {"plain dosbox",
       "",
       {{"dosbox", "/usr/bin/dosbox"}},
       "/usr/bin/dosbox",
       with_dosbox_args({"dosbox"}),
       ""},
      {"none on PATH",
       "",
       {{"dosemu", "/usr/bin/dosemu"}},
       "",
       {},
       std::string(emu::NoEmulatorAdvice())},
      {"placeholders, each in its word",
       "my-runner --folder {dir} -run '{exe}' \"x {dir} y\"",
       {{"my-runner", "/bin/my-runner"}},
       "/bin/my-runner",
       {"my-runner", "--folder", dir, "-run", exe, "x " + dir + " y"},
       ""},
      {"a configured command without placeholders is one of the family",
       "dosbox -conf '/my conf/d.conf'",
       {{"dosbox", "/usr/bin/dosbox"}},
       "/usr/bin/dosbox",
       with_dosbox_args({"dosbox", "-conf", "/my conf/d.conf"}),
       ""},
      {"a path as the program",
       "/opt/emu/run {exe}",
       {{"/opt/emu/run", "/opt/emu/run"}},
       "/opt/emu/run",
       {"/opt/emu/run", exe},
       ""},
      {"configured but not on PATH",
       "dosbox-y {exe}",
       {{"dosbox", "/usr/bin/dosbox"}},
       "",
       {},
       "the game runner 'dosbox-y' cannot be started: not found on PATH"},
      {"configured path that is no program",
       "/no/such {exe}",
       {},
       "",
       {},
       "the game runner '/no/such' cannot be started: no such program"},
      {"configured with an unclosed quote",
       "dosbox 'x",
       {{"dosbox", "/usr/bin/dosbox"}},
       "",
       {},
       "game_runner 'dosbox 'x': an unclosed '"},
  };
  for (const Case& c : cases) {
    const emu::GameRunner got =
        emu::ChooseGameRunner(c.configured, dir, exe, [&](const std::string& name) {
          // An empty string tells the chooser that the name was not found. A program given as a
          // path is in the map under that same path.
          auto found = c.on_path.find(name);
          return found == c.on_path.end() ? std::string() : found->second;
        });
    // The path is the file found, while the first argument keeps the name as it was asked for:
    // /opt/x/dosbox-x is started as dosbox-x.
    EXPECT_EQ(got.path, c.path) << c.why;
    EXPECT_EQ(got.args, c.args) << c.why;
    EXPECT_EQ(got.problem, c.problem) << c.why;
  }
}

// An empty answer means that the command can be used. Blanks alone count as no command, and an
// unclosed quote is reported with the quote character concerned.
TEST(GameRunner, RefusesCommandsThatAreNone) {
  EXPECT_EQ(emu::GameRunnerProblem("dosbox -c \"mount c {dir}\""), "");
  EXPECT_EQ(emu::GameRunnerProblem("  "), "no command");
  EXPECT_EQ(emu::GameRunnerProblem("dosbox \"x"), "an unclosed \"");
}

}  // namespace
