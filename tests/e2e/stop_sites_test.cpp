// SPDX-License-Identifier: GPL-2.0-or-later
// Each stop site keeps its address: the same numbers from the recorder as built and from one
// built with lines inserted above every site, and the numbers a user would report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_recorder.h"
#include "tests/support/sheet_file.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Outcome;
using testing_support::WriteFile;

struct Case {
  const char* name;
  const char* cfg;             // nullptr: no vq.cfg; "/": a folder in its place
  int logo_bytes;              // of the good sheet; -1: all of it, 0: no logo.gfx
  bool palette = true;         // Pal1.Pal there
  const char* game = nullptr;  // vq.EXE, run by Enter on New player
  const char* stop = "";       // the first line of standard error, after its empty line
};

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
      if (c.logo_bytes != 0) {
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
    }
  }
}

}  // namespace
