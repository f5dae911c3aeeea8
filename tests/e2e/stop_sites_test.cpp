// SPDX-License-Identifier: GPL-2.0-or-later
// Each stop site keeps its address: the same numbers from the recorder as built and from one
// built with lines inserted above every site, and the numbers a user would report. Every call in
// the program that can stop names its site, so that no stop reports 0000:0000.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using testing_support::WriteFile;

struct Case {
  const char* name;
  const char* cfg;                       // nullptr: no vq.cfg; "/": a folder in its place
  int logo_bytes;                        // of the good sheet; -1: all of it, 0: no logo.gfx
  bool palette = true;                   // Pal1.Pal there
  const char* game = nullptr;            // vq.EXE, run by Enter on New player
  const char* stop = "";                 // the first line of standard error, after its empty line
  std::optional<std::string> logo = {};  // logo.gfx's bytes instead of the good sheet's
};

std::string SourceText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program's own sources, whose stops a user reports by their address.
std::vector<std::filesystem::path> ProgramSources() {
  std::vector<std::filesystem::path> sources;
  for (const char* folder : {"frontend", "palette", "textgen"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(RUNVQ_SOURCE_DIR) / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".cpp" || ext == ".h") sources.push_back(entry.path());
    }
  }
  return sources;
}

// The text from an opening parenthesis to its match.
std::string CallArguments(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t at = open; at < text.size(); ++at) {
    if (text[at] == '(') ++depth;
    if (text[at] == ')' && --depth == 0) return text.substr(open, at - open + 1);
  }
  return text.substr(open);
}

// Every call that can end in an error stop passes a site of its own: a call of the runtime's
// that takes a StopSite, and every index into a checked array. A call left without one would
// stop at 0000:0000, which names no place.
TEST(StopSites, EveryCallThatCanStopNamesItsSite) {
  std::set<std::string> stopping;  // the runtime's functions that take a site
  const std::regex declaration(R"(\b([A-Z]\w*)\(([^;{}]*)\bStopSite\b)");
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(RUNVQ_SOURCE_DIR) / "runtime")) {
    if (entry.path().extension() != ".h" || entry.path().filename() == "stop_site.h") continue;
    const std::string text = SourceText(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m) {
      if ((*m)[1] != "operator") stopping.insert((*m)[1]);
    }
  }
  ASSERT_TRUE(stopping.contains("ErrorStop") && stopping.contains("Redim")) << stopping.size();
  // The checked arrays, by the names they are declared under.
  std::set<std::string> arrays;
  const std::regex array_declaration(
      R"((?:std::array<runtime::FixedArray<[^;]*?>, \d+>|FixedArray<[^;]*?>|CheckedArray<[^;]*?>|SpriteWords|FadeTable)\s*&?\s+(\w+)\s*[;,)])");
  const auto sources = ProgramSources();
  for (const auto& path : sources) {
    const std::string text = SourceText(path);
    for (std::sregex_iterator m(text.begin(), text.end(), array_declaration), end; m != end; ++m) {
      arrays.insert((*m)[1]);
    }
  }
  ASSERT_TRUE(arrays.contains("stars") && arrays.contains("sheet")) << arrays.size();
  std::string pattern = "\\b(?:(?:runtime::)?(?:";
  bool first = true;
  for (const std::string& name : stopping) {
    pattern += (first ? "" : "|") + name;
    first = false;
  }
  pattern += ")|(?:";
  first = true;
  for (const std::string& name : arrays) {
    pattern += (first ? "" : "|") + name;
    first = false;
  }
  pattern += R"()(?:\[[^\]]*\])?)\()";
  const std::regex call(pattern);
  int calls = 0;
  for (const auto& path : sources) {
    const std::string text = SourceText(path);
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
      const size_t open = static_cast<size_t>(m->position(0) + m->length(0) - 1);
      const std::string arguments = CallArguments(text, open);
      const size_t line_start = text.rfind('\n', static_cast<size_t>(m->position(0))) + 1;
      const std::string line = text.substr(line_start, text.find('\n', open) - line_start);
      // A declaration of the program's own (a parameter list) is no call.
      if (line.find("SpriteWords&") != std::string::npos) continue;
      ++calls;
      EXPECT_NE(arguments.find("Site("), std::string::npos)
          << path.filename().string() << ": " << line;
    }
  }
  EXPECT_GT(calls, 40);
}

TEST(StopSites, AddressesStayWhenLinesAreInsertedAboveTheSites) {
  const std::string good_cfg = " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";
  const std::string sheet =
      testing_support::SheetFile({16, 2, 0xFAFA, 0xFAFA, 16, 2, 0xFBFB, 0xFBFB});
  const Case cases[] = {
      {"no vq.cfg", nullptr, -1, true, nullptr,
       "File not found in module RUNVQ    at address 5847:000F"},
      {"vq.cfg a folder", "/", -1, true, nullptr,
       "Permission denied in module RUNVQ    at address 5847:000F"},
      {"empty vq.cfg", "", -1, true, nullptr,
       "Input past end of file in module RUNVQ    at address 5847:0004"},
      {"vq.cfg not a number", " 100 \r\n zz \r\n", -1, true, nullptr,
       "Bad file mode in module RUNVQ    at address 5847:000D"},
      {"vq.cfg past 16 bits", " 99999 \r\n", -1, true, nullptr,
       "Overflow in module RUNVQ    at address 5847:000C"},
      {"no logo.gfx", "good", 0, true, nullptr,
       "File not found in module RUNVQ    at address B7FE:0002"},
      {"logo.gfx cut short", "good", 3, true, nullptr,
       "Subscript out of range in module RUNVQ    at address B7FE:0006"},
      {"no Pal1.Pal", "good", -1, false, nullptr,
       "File not found in module ZUBPAL   at address ED2B:0002"},
      {"vq.cfg just past 16 bits", " 32768 \r\n", -1, true, nullptr,
       "Overflow in module RUNVQ    at address 5847:000E"},
      {"more stars than the table holds", " 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 2401 \r\n", -1, true,
       nullptr, "Subscript out of range in module RUNVQ    at address 8A31:0004"},
      {"logo.gfx past 16-bit positions", "good", -1, true, nullptr,
       "Overflow in module RUNVQ    at address B7FE:0005", std::string(65550, '\0')},
      {"logo.gfx longer than the file", "good", -1, true, nullptr,
       "Bad file mode in module RUNVQ    at address B7FE:000B",
       testing_support::SheetFile({16, 2, 0, 0}, 100)},
      {"logo.gfx an odd byte past its words", "good", -1, true, nullptr,
       "Subscript out of range in module RUNVQ    at address B7FE:000D",
       testing_support::SheetFile({16, 2, 0}, 7) + std::string(1, '\0')},
      {"logo.gfx of one word", "good", -1, true, nullptr,
       "Subscript out of range in module RUNVQ    at address B7FE:0016",
       testing_support::SheetFile({16})},
      {"logo.gfx with a negative width", "good", -1, true, nullptr,
       "Illegal function call in module RUNVQ    at address B7FE:0011",
       testing_support::SheetFile({0x8000, 2, 0, 0})},
      {"logo.gfx with a record past 32,767 bytes", "good", -1, true, nullptr,
       "Overflow in module RUNVQ    at address B7FE:0012",
       testing_support::SheetFile({4000 * 8, 100, 0, 0})},
      {"logo.gfx of 1,001 sprites", "good", -1, true, nullptr,
       "Subscript out of range in module RUNVQ    at address B7FE:0014",
       testing_support::SheetFile(std::vector<uint16_t>(2002 * 2, 0))},
      {"logo.gfx of one sprite", "good", -1, true, nullptr,
       "Subscript out of range in module RUNVQ    at address B7FE:0019",
       testing_support::SheetFile({16, 2, 0xFAFA, 0xFAFA})},
      {"no vq.EXE", "good", -1, true, "", "File not found in module RUNVQ    at address 81C1:0003"},
      {"another system's vq.EXE", "good", -1, true, "foreign",
       "Bad file mode in module RUNVQ    at address 81C1:0002"},
  };
  const std::string built = recorder_child::ProgramOfBuild("runvq-record");
  const std::string shifted = recorder_child::ProgramOfBuild("runvq-record-shifted");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& recorder : {built, shifted}) {
      SCOPED_TRACE(recorder);
      testing_support::ScratchDir dir;
      const std::string cfg = c.cfg == nullptr               ? ""
                              : std::string(c.cfg) == "good" ? good_cfg
                                                             : c.cfg;
      if (c.cfg != nullptr && cfg == "/") {
        std::filesystem::create_directory(dir.path() / "vq.cfg");
      } else if (c.cfg != nullptr) {
        WriteFile(dir.path() / "vq.cfg", cfg);
      }
      if (c.logo) {
        WriteFile(dir.path() / "logo.gfx", *c.logo);
      } else if (c.logo_bytes != 0) {
        WriteFile(dir.path() / "logo.gfx", sheet.substr(0, static_cast<size_t>(c.logo_bytes)));
      }
      if (c.palette) WriteFile(dir.path() / "Pal1.Pal", std::string(768, '\x10'));
      if (c.game != nullptr && *c.game != '\0') {
        WriteFile(dir.path() / "vq.EXE", recorder_child::ProgramOfAnotherSystem());
        std::filesystem::permissions(dir.path() / "vq.EXE", std::filesystem::perms(0755));
      }
      const Outcome run =
          recorder_child::RunProgram(dir.path(), recorder, {"--frames", "100", "--key", "3:enter"});
      EXPECT_EQ(run.exit_status, 1);
      std::string first_lines = "\n";
      first_lines.append(c.stop).append("\n");
      EXPECT_EQ(run.err.rfind(first_lines, 0), 0u) << run.err;
      EXPECT_EQ(run.err.find("0000:0000"), std::string::npos) << run.err;
    }
  }
}

}  // namespace
