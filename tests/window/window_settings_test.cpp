// SPDX-License-Identifier: GPL-2.0-or-later
// runvq's command line, window.cfg's lines, what a run remembers, and the pictures folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/window/user_folders.h"
#include "host/window/window_config.h"
#include "host/window/window_options.h"

namespace {

using window::Aspect;
using window::CommandLine;
using window::Point;
using window::Scale;
using window::Size;
using window::WindowSettings;
using Action = CommandLine::Action;

CommandLine Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"runvq"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return window::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

WindowSettings With(std::optional<bool> full, std::optional<Size> size,
                    std::optional<Point> position = {}, std::optional<Scale> scale = {},
                    std::optional<Aspect> aspect = {}) {
  WindowSettings s;
  s.fullscreen = full;
  s.size = size;
  s.position = position;
  s.scale = scale;
  s.aspect = aspect;
  return s;
}

TEST(WindowOptions, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    WindowSettings window;
    std::string dir;
  };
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
      {{"--fullscreen=yes"}, Action::Usage, {}, ""},
      {{"extra"}, Action::Usage, {}, ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    if (c.action == Action::Usage) {
      EXPECT_FALSE(line.error.empty()) << shown;
      continue;
    }
    EXPECT_EQ(line.window, c.window) << shown;
    EXPECT_EQ(line.dir, c.dir) << shown;
  }
}

// Every row of the table reaches window.cfg, the command line (both spellings) and --help the
// same way; a new row without a value here fails, so that it is tried too.
TEST(WindowSettingRows, EachSettingIsSpelledAlikeInTheFileOnTheCommandLineAndInHelp) {
  const std::map<std::string, std::string> sample = {
      {"fullscreen", "yes"}, {"size", "1000x750"}, {"position", "-5,7"},
      {"scale", "integer"},  {"aspect", "1:1"},    {"display", "1"},
  };
  const std::string help = window::OptionsHelp() + window::UsageText();
  for (const window::SettingRow& row : window::SettingRows()) {
    const std::string key(row.key);
    ASSERT_TRUE(sample.contains(key)) << "no sample value for " << key;
    const std::string value = sample.at(key);
    window::ParsedConfig file = window::ParseWindowConfig(key + " = " + value + "\n");
    EXPECT_TRUE(file.problems.empty()) << key;
    EXPECT_NE(file.settings, WindowSettings{}) << key;
    EXPECT_EQ(row.write(file.settings), value) << key;
    EXPECT_EQ(window::ParseWindowConfig(window::FormatWindowConfig(file.settings)).settings,
              file.settings)
        << key;
    if (row.flag.empty()) continue;
    const std::string flag(row.flag);
    EXPECT_NE(help.find(flag), std::string::npos) << flag;
    CommandLine line = row.off_flag.empty() ? Parse({flag, value}) : Parse({flag});
    EXPECT_EQ(line.window, file.settings) << flag;
    if (row.off_flag.empty()) {
      EXPECT_EQ(Parse({flag + "=" + value}).window, file.settings) << flag;
      EXPECT_EQ(Parse({flag, value, flag, value}).action, Action::Usage) << flag;
    } else {
      EXPECT_NE(help.find(std::string(row.off_flag)), std::string::npos) << row.off_flag;
      EXPECT_EQ(Parse({flag, std::string(row.off_flag)}).action, Action::Usage) << flag;
    }
    // What the command line sets wins over the file.
    WindowSettings other;
    EXPECT_EQ(window::Overlay(other, file.settings), file.settings) << key;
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
    window::ParsedConfig parsed = window::ParseWindowConfig(c.text);
    EXPECT_EQ(parsed.settings, c.expected) << c.text;
    ASSERT_EQ(parsed.problems.size(), c.problem_lines.size()) << c.text;
    for (size_t i = 0; i < c.problem_lines.size(); ++i) {
      EXPECT_TRUE(
          parsed.problems[i].starts_with("line " + std::to_string(c.problem_lines[i]) + ": "))
          << parsed.problems[i];
    }
  }
}

TEST(WindowConfig, WhatIsWrittenReadsBackWithACommentFirst) {
  const WindowSettings all[] = {
      {},
      With(true, Size{1200, 700}, Point{-32768, 32767}, Scale::Integer, Aspect::Square),
      With(false, Size{1, 1}, {}, Scale::Sharp, Aspect::FourThree),
  };
  for (const WindowSettings& s : all) {
    std::string text = window::FormatWindowConfig(s);
    EXPECT_EQ(text[0], '#');
    window::ParsedConfig back = window::ParseWindowConfig(text);
    EXPECT_EQ(back.settings, s) << text;
    EXPECT_TRUE(back.problems.empty()) << text;
  }
}

TEST(WindowConfig, ARunRemembersWhatChangedAndNotItsOverrides) {
  const WindowSettings file = With(false, Size{1200, 700}, Point{40, 30}, Scale::Integer, {});
  struct Case {
    const char* what;
    WindowSettings start, end, expected;
  };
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
    EXPECT_EQ(window::Remember(file, c.start, c.end), c.expected) << c.what;
  }
}

// A folder of the test's own, removed at the end.
struct TempFolder {
  TempFolder() {
    char name[] = "/tmp/runvq-window-cfg-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WindowConfig, SaveMakesTheFoldersAndReplacesTheFile) {
  TempFolder temp;
  const std::string path = temp.path + "/config/runvq/window.cfg";
  // Missing: no settings and nothing to report.
  window::ParsedConfig none = window::LoadWindowConfig(path);
  EXPECT_EQ(none.settings, WindowSettings{});
  EXPECT_TRUE(none.problems.empty());

  const WindowSettings first = With(false, Size{1000, 750}, Point{40, 30});
  ASSERT_EQ(window::SaveWindowConfig(path, first), "");
  EXPECT_EQ(window::LoadWindowConfig(path).settings, first);
  const WindowSettings second = With(true, Size{800, 600});
  ASSERT_EQ(window::SaveWindowConfig(path, second), "");
  EXPECT_EQ(Slurp(path), window::FormatWindowConfig(second));
  // No temporary file is left beside it.
  EXPECT_EQ(std::system(("test $(ls -A '" + temp.path + "/config/runvq' | wc -l) -eq 1").c_str()),
            0);

  // A folder where the file should be is a problem, not a crash, and is left alone.
  const std::string folder = temp.path + "/folder.cfg";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(window::LoadWindowConfig(folder).problems.size(), 1u);
  EXPECT_NE(window::SaveWindowConfig(folder, second), "");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(UserFolders, PicturesFromUserDirs) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/pics\"\n",
       "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "/home/u/Fotos"},
      {"XDG_PICTURES_DIR=\"relative\"\n", ""},  // only absolute paths count
      {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
      {"#XDG_PICTURES_DIR=\"/x\"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window::PicturesFromUserDirs(c.text, "/home/u"), c.expected) << c.text;
  }
}

}  // namespace
