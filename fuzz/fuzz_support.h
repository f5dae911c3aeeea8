// SPDX-License-Identifier: GPL-2.0-or-later
// What every fuzz target shares: a private scratch folder, one emulated machine, and the error
// stop taken as a clean end of a run.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "emu/emulated_machine.h"
#include "frontend/program.h"
#include "frontend/state.h"
#include "pc/machine.h"
#include "runtime/error_stop.h"
#include "runtime/file_table.h"

namespace fuzz_support {

// A finding that the sanitizers cannot see: say what broke and stop, so libFuzzer keeps the input.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::abort();
}

inline std::filesystem::path& ScratchPath() {
  static std::filesystem::path path;
  return path;
}

inline void RemoveScratch() {
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(ScratchPath(), ec);
}

// Once per process: a fresh folder of its own made current (each parallel job has its own), and
// the emulated machine installed for good.
inline emu::EmulatedMachine& Setup() {
  static emu::VirtualTime time;
  static emu::EmulatedMachine machine{time};
  static bool done = false;
  if (!done) {
    std::string pattern = (std::filesystem::temp_directory_path() / "runvq-fuzz-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) Finding("cannot make a scratch folder");
    ScratchPath() = buf.data();
    std::filesystem::current_path(ScratchPath());
    std::atexit(RemoveScratch);
    machine.EchoConsoleToStdout(false);
    pc::InstallMachine(&machine);
    done = true;
  }
  return machine;
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) Finding("cannot write the input file");
}

inline std::vector<uint8_t> ReadWhole(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one reader. An error stop ends the run cleanly, as the program's entry would end it: the
// files abandoned and the state back to start. It must name one of the expected errors and the
// reader's module; a normal return must leave no file slot open.
template <class F>
std::optional<runtime::ErrorStopped> RunReader(F&& reader, runtime::Module module,
                                               std::initializer_list<runtime::RunError> expected) {
  std::optional<runtime::ErrorStopped> stopped;
  try {
    reader();
  } catch (const runtime::ErrorStopped& stop) {
    stopped = stop;
  }
  if (stopped) {
    frontend::ResetToProgramStart();
    if (stopped->module != module) Finding("error stop in the wrong module");
    bool listed = false;
    for (runtime::RunError e : expected) listed = listed || e == stopped->error;
    if (!listed)
      Finding("unexpected error stop: " + std::string(runtime::ErrorText(stopped->error)));
  } else {
    // The readers take slot 1 or the lowest free one, and all are free before a run.
    for (int16_t slot = 1; slot <= 4; ++slot) {
      if (runtime::IsOpen(slot)) Finding("a file slot was left open");
    }
  }
  return stopped;
}

// Reading leaves nothing behind: the folder holds the input file and nothing else.
inline void ExpectOnlyFile(const char* name) {
  DIR* dir = opendir(".");
  if (dir == nullptr) Finding("cannot list the scratch folder");
  int others = 0;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    std::string n = entry->d_name;
    if (n == "." || n == "..") continue;
    if (n == name) {
      found = true;
    } else {
      ++others;
    }
  }
  closedir(dir);
  if (!found || others != 0) Finding(std::string("the folder holds more than ") + name);
}

}  // namespace fuzz_support
