// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line, window.cfg's lines, what a run remembers, and the pictures folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/sdl/window_config.h"
#include "host/sdl/window_options.h"
#include "tests/host/sdl/window_files.h"

namespace {

using host::sdl::Aspect;
using host::sdl::CommandLine;
using host::sdl::Point;
using host::sdl::Scale;
using host::sdl::Size;
using host::sdl::WindowSettings;
using Action = CommandLine::Action;
using window_test::Listing;
using window_test::Slurp;
using window_test::Spit;
using window_test::TempFolder;
using window_test::With;

// Checks window settings as they pass from arguments and config text into WindowSettings, back to
// text, and to a file on disk. Most tests are tables of cases run through pure functions:
// ParseCommandLine, ParseWindowConfig, FormatWindowConfig, Remember and UpdateWindowConfig. The
// tests on disk follow the order a run needs: load first, then save with the ParsedConfig from
// that load, so that the save can tell what the run changed. Parse supplies argv[0] itself, so the
// cases list just the arguments after the program's name. The arguments of With are, in order,
// full screen, size, position, scale, aspect and vsync, and an empty one leaves that setting
// unset.
CommandLine Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"runvq"};
  // The pointers borrow from the strings in args, so argv is good only while args lives, which
  // covers the call below.
  for (const std::string& a : args) argv.push_back(a.c_str());
  return host::sdl::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(WindowOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    WindowSettings window;
    std::string dir;
  };
  // The size rows mark both ends of the range: 1 and 16384 are taken, 0 and 16385 refused. Help
  // and Version do not stop the parse: a --dir or --size on the same line is still filled in, and
  // a bad value after --help turns the whole line into a usage error.
  const Case cases[] = {
      {{}, Action::Run, {}, ""},
      {{"--help"}, Action::Help, {}, ""},
      {{"-h"}, Action::Help, {}, ""},
      {{"--version"}, Action::Version, {}, ""},
      {{"--fullscreen"}, Action::Run, With(true, {}), ""},
      {{"--window", "--size", "800x600"}, Action::Run, With(false, Size{800, 600}), ""},
      {{"--size=1x16384"}, Action::Run, With({}, Size{1, 16384}), ""},
      {{"--scale", "integer", "--aspect", "1:1"},
       Action::Run,
       With({}, {}, {}, Scale::Integer, Aspect::Square),
       ""},
      {{"--scale=sharp", "--aspect=4:3"},
       Action::Run,
       With({}, {}, {}, Scale::Sharp, Aspect::FourThree),
       ""},
      {{"--vsync", "on"}, Action::Run, With({}, {}, {}, {}, {}, true), ""},
      {{"--vsync=off"}, Action::Run, With({}, {}, {}, {}, {}, false), ""},
      {{"--dir", "/games/vq"}, Action::Run, {}, "/games/vq"},
      {{"--dir=rel dir"}, Action::Run, {}, "rel dir"},
      // usage errors
      {{"--frames", "3"}, Action::Usage, {}, ""},
      {{"--dir", "../chosen", "--help"}, Action::Help, {}, "../chosen"},
      {{"--version", "--size", "800x600"}, Action::Version, With({}, Size{800, 600}), ""},
      {{"--help", "--scale", "blurry"}, Action::Usage, {}, ""},
      {{"--fullscreen", "--window"}, Action::Usage, {}, ""},
      {{"--window", "--window"}, Action::Usage, {}, ""},
      {{"--size"}, Action::Usage, {}, ""},
      {{"--size", "0x600"}, Action::Usage, {}, ""},
      {{"--size", "16385x600"}, Action::Usage, {}, ""},
      {{"--size", "800"}, Action::Usage, {}, ""},
      {{"--size", "800x"}, Action::Usage, {}, ""},
      {{"--size", "+800x600"}, Action::Usage, {}, ""},
      {{"--size", "800x600x2"}, Action::Usage, {}, ""},
      {{"--size", "800X600"}, Action::Usage, {}, ""},
      {{"--size", "800x600", "--size", "640x480"}, Action::Usage, {}, ""},
      {{"--scale", "smooth"}, Action::Usage, {}, ""},
      {{"--scale", "Sharp"}, Action::Usage, {}, ""},
      {{"--aspect", "16:9"}, Action::Usage, {}, ""},
      {{"--aspect"}, Action::Usage, {}, ""},
      {{"--dir", ""}, Action::Usage, {}, ""},
      {{"--vsync"}, Action::Usage, {}, ""},
      {{"--vsync", "sometimes"}, Action::Usage, {}, ""},
      {{"--verbose", "--verbose"}, Action::Usage, {}, ""},
      {{"--verbose=yes"}, Action::Usage, {}, ""},
      {{"--fullscreen=yes"}, Action::Usage, {}, ""},
      {{"extra"}, Action::Usage, {}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets keep an empty argument visible in a failure: --dir with an empty value is shown
    // as [--dir] [].
    for (const std::string& a : c.args) shown += " [" + a + "]";
    CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // For a usage error only the presence of a message counts. The settings parsed up to that
    // point are not compared, so those rows leave window and dir empty.
    if (c.action == Action::Usage) {
      EXPECT_FALSE(line.error.empty()) << shown;
      continue;
    }
    EXPECT_EQ(line.window, c.window) << shown;
    EXPECT_EQ(line.dir, c.dir) << shown;
    EXPECT_FALSE(line.verbose) << shown;
  }
  // The table has no column for verbose and the loop expects it to be false, so the case that
  // turns it on stands here.
  EXPECT_TRUE(Parse({"--verbose", "--window"}).verbose);
}

// Every row of the table reaches window.cfg, the command line (both spellings) and --help the
// same way; a new row without a value here fails, so that it is tried too.
TEST(WindowSettingRows, EachSettingIsSpelledAlikeInTheFileOnTheCommandLineAndInHelp) {
  // Each value must differ from the default and be spelled just as the row writes it, because it
  // is compared with row.write below. Full screen is therefore "yes" here, although the file also
  // accepts "on". The game_runner value mixes spaces and both kinds of quotes, to show that it
  // comes back whole.
  const std::map<std::string, std::string> sample = {
      {"fullscreen", "yes"}, {"size", "1000x750"},
      {"position", "-5,7"},  {"scale", "integer"},
      {"aspect", "1:1"},     {"display", "1"},
      {"vsync", "on"},       {"game_runner", "dosbox -c \"mount c '{dir}'\" -c vq.exe"},
  };
  const std::string help = host::sdl::OptionsHelp() + host::sdl::UsageText();
  for (const host::sdl::SettingRow& row : host::sdl::SettingRows()) {
    const std::string key(row.key);
    // An assertion rather than an expectation, since at() below would throw for a key that is not
    // in the map.
    ASSERT_TRUE(sample.contains(key)) << "no sample value for " << key;
    const std::string value = sample.at(key);
    host::sdl::ParsedConfig file = host::sdl::ParseWindowConfig(key + " = " + value + "\n");
    EXPECT_TRUE(file.problems.empty()) << key;
    EXPECT_NE(file.settings, WindowSettings{}) << key;
    EXPECT_EQ(row.write(file.settings), value) << key;
    // The round trip goes through a whole formatted file, so the line that FormatWindowConfig
    // makes for this key must also be one that the parser takes.
    EXPECT_EQ(host::sdl::ParseWindowConfig(host::sdl::FormatWindowConfig(file.settings)).settings,
              file.settings)
        << key;
    // A row with an empty flag can be set in the file alone, so the command line checks do not
    // apply to it.
    if (row.flag.empty()) continue;
    const std::string flag(row.flag);
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
    // A row with an off_flag is a pair of switches without a value, so the flag alone has to give
    // the sample's settings. The sample of such a row must therefore be what the flag turns on,
    // not what off_flag sets. Other rows take the value as the next argument or after an equals
    // sign.
    CommandLine line = row.off_flag.empty() ? Parse({flag, value}) : Parse({flag});
    EXPECT_EQ(line.window, file.settings) << flag;
    if (row.off_flag.empty()) {
      EXPECT_EQ(Parse({flag + "=" + value}).window, file.settings) << flag;
      EXPECT_EQ(Parse({flag, value, flag, value}).action, Action::Usage) << flag;
    } else {
      EXPECT_NE(help.find(std::string(row.off_flag)), std::string::npos) << row.off_flag;
      // The two switches of a pair set the same key, so giving both is refused just as giving one
      // valued flag twice is.
      EXPECT_EQ(Parse({flag, std::string(row.off_flag)}).action, Action::Usage) << flag;
    }
    // What the command line sets wins over the file.
    WindowSettings other;
    EXPECT_EQ(host::sdl::Overlay(other, file.settings), file.settings) << key;
  }
}

TEST(WindowConfig, LinesGoodDamagedAndUnknown) {
  struct Case {
    std::string text;
    WindowSettings expected;
    std::vector<int> problem_lines;  // each reported once
  };
  const Case cases[] = {
      {"", {}, {}},
      {"# only a comment\n\n   \n", {}, {}},
      {"fullscreen = yes\nsize = 1200x700\nposition = -10,20\nscale = integer\naspect = 1:1\n",
       With(true, Size{1200, 700}, Point{-10, 20}, Scale::Integer, Aspect::Square),
       {}},
      // spaces, tabs, CR line ends, no spaces around =
      {"  fullscreen=no\r\n\tsize =  640x480  \r\n", With(false, Size{640, 480}), {}},
      {"fullscreen = on\n", With(true, {}), {}},
      // a later line wins
      {"size = 800x600\nsize = 1024x768\n", With({}, Size{1024, 768}), {}},
      // damaged values cost only their line
      {"size = 800x600\nsize = huge\n", With({}, Size{800, 600}), {2}},
      {"fullscreen = maybe\nscale = blurry\naspect = 16:9\nposition = 1;2\n", {}, {1, 2, 3, 4}},
      {"size = 99999x1\nposition = 40000,0\n", {}, {1, 2}},
      // unknown keys and lines that are not key = value
      {"colour = blue\nsize = 320x200\nposition 3,4\n=\n", With({}, Size{320, 200}), {1, 3, 4}},
      {"SIZE = 800x600\n", {}, {1}},  // keys are small letters
      {std::string("size = 800x600\n\x01\xff\n", 18), With({}, Size{800, 600}), {2}},
  };
  for (const Case& c : cases) {
    host::sdl::ParsedConfig parsed = host::sdl::ParseWindowConfig(c.text);
    EXPECT_EQ(parsed.settings, c.expected) << c.text;
    // The loop below indexes problems by the expected count, so a shorter list has to end the test
    // here.
    ASSERT_EQ(parsed.problems.size(), c.problem_lines.size()) << c.text;
    for (size_t i = 0; i < c.problem_lines.size(); ++i) {
      EXPECT_TRUE(
          parsed.problems[i].starts_with("line " + std::to_string(c.problem_lines[i]) + ": "))
          << parsed.problems[i];
    }
  }
}

TEST(WindowConfig, WhatIsWrittenReadsBackWithACommentFirst) {
  // The empty settings still have to produce the leading comment. The position -32768,32767 holds
  // both ends of the accepted range, and 1x1 is the smallest size.
  const WindowSettings all[] = {
      {},
      With(true, Size{1200, 700}, Point{-32768, 32767}, Scale::Integer, Aspect::Square),
      With(false, Size{1, 1}, {}, Scale::Sharp, Aspect::FourThree),
  };
  for (const WindowSettings& s : all) {
    std::string text = host::sdl::FormatWindowConfig(s);
    EXPECT_EQ(text[0], '#');
    host::sdl::ParsedConfig back = host::sdl::ParseWindowConfig(text);
    EXPECT_EQ(back.settings, s) << text;
    EXPECT_TRUE(back.problems.empty()) << text;
  }
}

TEST(WindowConfig, ARunRemembersWhatChangedAndNotItsOverrides) {
  // The scale is set here but in none of the start and end values below. A setting unset at both
  // ends counts as unchanged, so Integer has to survive in each expected result.
  const WindowSettings file = With(false, Size{1200, 700}, Point{40, 30}, Scale::Integer, {});
  struct Case {
    const char* what;
    WindowSettings start, end, expected;
  };
  // Remember compares start with end, not end with the file. With --size 800x600 left alone the
  // two are equal, so the file's 1200x700 stays. Once the window goes from 800x600 to 900x600 the
  // size has changed and 900x600 is stored, while the position, 40,30 at both ends, is kept.
  const Case cases[] = {
      {"nothing changed", With(false, Size{1200, 700}, Point{40, 30}),
       With(false, Size{1200, 700}, Point{40, 30}), file},
      {"resized and moved", With(false, Size{1200, 700}, Point{40, 30}),
       With(false, Size{1000, 750}, Point{5, 6}),
       With(false, Size{1000, 750}, Point{5, 6}, Scale::Integer, {})},
      {"left in full screen", With(false, Size{1200, 700}, Point{40, 30}),
       With(true, Size{1200, 700}, Point{40, 30}),
       With(true, Size{1200, 700}, Point{40, 30}, Scale::Integer, {})},
      {"--size 800x600 left alone", With(false, Size{800, 600}, Point{40, 30}),
       With(false, Size{800, 600}, Point{40, 30}), file},
      {"--size 800x600 then resized", With(false, Size{800, 600}, Point{40, 30}),
       With(false, Size{900, 600}, Point{40, 30}),
       With(false, Size{900, 600}, Point{40, 30}, Scale::Integer, {})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::sdl::Remember(file, c.start, c.end), c.expected) << c.what;
  }
}

// A save changes the values that changed where they were set and nothing else of the user's file.
TEST(WindowConfig, AnUpdateKeepsEveryOtherLineAsItStood) {
  const WindowSettings resized = With({}, Size{1000, 750});
  struct Case {
    const char* what;
    std::string text;
    WindowSettings after;  // the file's settings with these set
    std::string expected;
  };
  // Where a key stands more than once, the line rewritten is the last one that parsed: with
  // 640x480, 800x600 and huge, the middle line becomes 1000x750 and the other two stay as they
  // are. A text without a final line end gets one before a new key is added, or the key would run
  // on from the last value.
  const Case cases[] = {
      {"comments, unknown keys, damaged lines",
       "# mine\nsize = 800x600\nscale = Integer\ncolour = blue\n\x01\xff\n  position=1,2\n",
       resized,
       "# mine\nsize = 1000x750\nscale = Integer\ncolour = blue\n\x01\xff\n  position=1,2\n"},
      {"nothing changed", "# mine\nsize = 800x600\nbogus\n", With({}, Size{800, 600}),
       "# mine\nsize = 800x600\nbogus\n"},
      {"the line that took effect", "size = 640x480\nsize = 800x600\nsize = huge\n", resized,
       "size = 640x480\nsize = 1000x750\nsize = huge\n"},
      {"a new key at the end", "# mine\nscale = integer", With({}, {}, Point{5, 6}),
       "# mine\nscale = integer\nposition = 5,6\n"},
      {"its line end", "size = 800x600\r\n# x\r\n", resized, "size = 1000x750\r\n# x\r\n"},
      {"two values", "fullscreen = yes\nsize = 800x600\n", With(false, Size{1000, 750}),
       "fullscreen = no\nsize = 1000x750\n"},
  };
  for (const Case& c : cases) {
    const host::sdl::ParsedConfig before = host::sdl::ParseWindowConfig(c.text);
    // The case's values are laid over what the text already sets, so a key that the case leaves
    // out is the same before and after and its line must not be touched.
    const WindowSettings after = host::sdl::Overlay(before.settings, c.after);
    const std::string updated = host::sdl::UpdateWindowConfig(c.text, before.settings, after);
    EXPECT_EQ(updated, c.expected) << c.what;
    // The exact text is not enough: it also has to parse to the wanted settings, which would fail
    // if a line that does not take effect had been changed.
    EXPECT_EQ(host::sdl::ParseWindowConfig(updated).settings, after) << c.what;
  }
  // A new file: the comment, then the values.
  const std::string fresh = host::sdl::UpdateWindowConfig("", {}, resized);
  EXPECT_TRUE(fresh.starts_with("# runvq's window")) << fresh;
  // The line break in front shows that the key starts a line of its own and is not joined to the
  // comment.
  EXPECT_TRUE(fresh.ends_with("\nsize = 1000x750\n")) << fresh;
}

// Line text is shown with its controls escaped; past the first five problems, a count.
TEST(WindowConfig, ProblemsAreSafeToShowAndFew) {
  // The first line has no equals sign and is reported as a line, the second has a known key with a
  // bad value. Both kinds of report quote the user's bytes, so both are searched for raw control
  // characters.
  host::sdl::ParsedConfig title = host::sdl::ParseWindowConfig("\x1b]0;owned\x07\nsize=\x1b[2J\n");
  ASSERT_EQ(title.problems.size(), 2u);
  for (const std::string& p : title.problems) {
    EXPECT_EQ(p.find('\x1b'), std::string::npos) << p;
    EXPECT_EQ(p.find('\x07'), std::string::npos) << p;
  }
  // A control byte is shown as \x and two capital hex digits: ESC, 0x1B, becomes the four
  // characters \x1B.
  EXPECT_NE(title.problems[0].find("\\x1B]0;owned\\x07"), std::string::npos) << title.problems[0];
  std::string binary;
  for (int i = 0; i < 242; ++i) binary += std::string("\x7f\x80\xfe garbage ") + "\n";
  host::sdl::ParsedConfig noise = host::sdl::ParseWindowConfig(binary);
  // Of the 242 bad lines five are reported one by one and the sixth entry stands for the rest: 242
  // - 5 = 237.
  ASSERT_EQ(noise.problems.size(), 6u);
  EXPECT_EQ(noise.problems.back(), "237 more damaged or unknown lines");
}

TEST(WindowConfig, SaveMakesTheFoldersAndWritesOnlyWhatChanged) {
  TempFolder temp;
  // Neither config nor runvq exists yet, so the save has to make two levels of folders.
  const std::string folder = temp.path + "/config/runvq";
  const std::string path = folder + "/window.cfg";
  // Missing: no settings and nothing to report.
  host::sdl::ParsedConfig none = host::sdl::LoadWindowConfig(path);
  EXPECT_EQ(none.settings, WindowSettings{});
  EXPECT_TRUE(none.problems.empty());
  EXPECT_TRUE(none.unreadable.empty());

  const WindowSettings first = With(false, Size{1000, 750}, Point{40, 30});
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, none, first), "");
  EXPECT_EQ(host::sdl::LoadWindowConfig(path).settings, first);
  // The folder must hold window.cfg and nothing else, so a save may not leave a helper file
  // behind.
  EXPECT_EQ(Listing(folder), "window.cfg ");

  // The user's lines stay; a run that changes nothing writes nothing (the same file, untouched).
  Spit(path, Slurp(path) + "# my note\nbogus = 1\n");
  // Loaded again after the edit, so that the next saves start from the text with the note in it.
  const host::sdl::ParsedConfig edited = host::sdl::LoadWindowConfig(path);
  // Dated two days back: a write of any kind, in place or by a replacement, dates it now.
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(48));
  // Read back rather than computed, because a file system may store a coarser time than the one it
  // was given.
  const auto dated = std::filesystem::last_write_time(path);
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, edited, first), "");
  EXPECT_EQ(std::filesystem::last_write_time(path), dated);
  // Full screen and size differ from what was loaded and the position does not. The new values
  // must land on their old lines, above the user's note, not be added at the end.
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, edited, With(true, Size{800, 600}, Point{40, 30})),
            "");
  const std::string saved = Slurp(path);
  EXPECT_NE(
      saved.find("fullscreen = yes\nsize = 800x600\nposition = 40,30\n# my note\nbogus = 1\n"),
      std::string::npos)
      << saved;
  EXPECT_EQ(Listing(folder), "window.cfg ");
}

// What the user or another window wrote while runvq ran is kept: the save merges the run's
// changes into the file as it stands at the end, not into the text read at the start.
TEST(WindowConfig, ASaveKeepsWhatWasWrittenWhileRunvqRan) {
  const WindowSettings resized = With({}, Size{1000, 750});
  struct Case {
    const char* what;
    std::optional<std::string> at_start;   // nullopt: no file
    std::optional<std::string> meanwhile;  // nullopt: deleted
    WindowSettings end;                    // over the start's settings
    std::optional<std::string> saved;      // nullopt: no file
  };
  // In the move case the run goes from 800x600 to 1000x750 and never had a position, so the 10,20
  // that appeared meanwhile is not its to change. If the file already holds the run's value, its
  // line keeps the user's spelling. After a deletion a resized run writes a fresh file with just
  // the size, since the old comment and vsync were not its changes, and an unchanged run makes no
  // file.
  const Case cases[] = {
      {"a line appended", "# mine\nsize = 800x600\n", "# mine\nsize = 800x600\nvsync = on\n",
       resized, "# mine\nsize = 1000x750\nvsync = on\n"},
      {"another window's move", "size = 800x600\n", "size = 800x600\nposition = 10,20\n", resized,
       "size = 1000x750\nposition = 10,20\n"},
      {"the same key, the run ending last", "size = 800x600\n", "size = 640x480\n", resized,
       "size = 1000x750\n"},
      {"the run's own value, spelled the user's way", "size = 800x600\n", "size=1000x750\n",
       resized, "size=1000x750\n"},
      {"deleted, the run changing nothing", "size = 800x600\n", std::nullopt, {}, std::nullopt},
      {"deleted, the run resized", "# mine\nsize = 800x600\nvsync = on\n", std::nullopt, resized,
       host::sdl::FormatWindowConfig(resized)},
      {"made by another window", std::nullopt, "position = 10,20\n", resized,
       "position = 10,20\nsize = 1000x750\n"},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    const std::string path = temp.path + "/window.cfg";
    if (c.at_start) Spit(path, *c.at_start);
    const host::sdl::ParsedConfig as_read = host::sdl::LoadWindowConfig(path);
    // Removing a file that is not there returns false without throwing, so this also serves the
    // case that starts with no file.
    std::filesystem::remove(path);
    if (c.meanwhile) Spit(path, *c.meanwhile);
    // The end values are laid over the settings read at the start, so an empty end means a run
    // that changed nothing.
    ASSERT_EQ(
        host::sdl::SaveWindowConfig(path, as_read, host::sdl::Overlay(as_read.settings, c.end)), "")
        << c.what;
    // Checked before the text is read, and for the deleted case the absence of the file is the
    // whole result.
    ASSERT_EQ(std::filesystem::exists(path), c.saved.has_value()) << c.what;
    if (!c.saved) continue;
    EXPECT_EQ(Slurp(path), *c.saved) << c.what;
    EXPECT_EQ(Listing(temp.path), "window.cfg ") << c.what;
  }
}

// Of two windows, the one that ends last keeps the other's change.
TEST(WindowConfig, TwoWindowsKeepEachOthersChanges) {
  TempFolder temp;
  const std::string path = temp.path + "/window.cfg";
  Spit(path, "size = 800x600\nposition = 10,20\n");
  const host::sdl::ParsedConfig first = host::sdl::LoadWindowConfig(path);
  // Both loads come before either save, so the second window still holds a view in which full
  // screen is unset.
  const host::sdl::ParsedConfig second = host::sdl::LoadWindowConfig(path);
  // Size and position are repeated as loaded, so full screen is this window's one change.
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, first, With(true, Size{800, 600}, Point{10, 20})),
            "");
  // Full screen is unset both in this window's load and at its end, so it is no change, and the
  // "yes" saved just before must stay. Only the size differs.
  ASSERT_EQ(host::sdl::SaveWindowConfig(path, second, With({}, Size{1000, 750}, Point{10, 20})),
            "");
  EXPECT_EQ(host::sdl::LoadWindowConfig(path).settings, With(true, Size{1000, 750}, Point{10, 20}));
}

// A window.cfg that is there but cannot be read is said once and never replaced: a folder, a
// file past 64 KiB.
TEST(WindowConfig, AFileThatCannotBeReadIsNeverReplaced) {
  TempFolder temp;
  const std::string folder = temp.path + "/folder.cfg";
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string big = temp.path + "/big.cfg";
  // 65536 bytes of '#' and 16 more make the file 16 bytes too long. Its text would otherwise parse
  // well, as one long comment and a good size line, so length alone is the ground for refusing it.
  // Cutting it at the limit would lose the size line.
  const std::string big_text = std::string(64 * 1024, '#') + "\nsize = 800x600\n";
  Spit(big, big_text);
  for (const std::string& path : {folder, big}) {
    const host::sdl::ParsedConfig as_read = host::sdl::LoadWindowConfig(path);
    EXPECT_FALSE(as_read.unreadable.empty()) << path;
    EXPECT_NE(as_read.unreadable.find("not remembered"), std::string::npos) << as_read.unreadable;
    // The settings do differ from what was loaded, so a normal save would write. The unreadable
    // text carried in as_read holds it back, and the result is still empty because the load has
    // already given the message.
    EXPECT_EQ(host::sdl::SaveWindowConfig(path, as_read, With(true, Size{1000, 750})), "") << path;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The whole text is compared, so a file cut short or with one line rewritten would fail as well.
  EXPECT_EQ(Slurp(big), big_text);
}

}  // namespace
