// SPDX-License-Identifier: GPL-2.0-or-later
// Runs runvq-record (or any program, or on POSIX a shell script) as a child in a folder, with its
// output through pipes and a time limit, takes stock of a folder and reads back the recorder's
// dumps, so that a test sees a crash, a hang, a file left behind or the pictures shown.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"

#include "runtime/command_words.h"
#include "runtime/error_stop.h"
#include "tests/support/child_process.h"
#include "tests/support/test_support.h"

namespace recorder_child {

inline std::string RecorderProgram() {
  return ProgramOfBuild("runvq-record");
}

// Runs the program all[0] with the arguments all in dir, for at most a minute.
inline Outcome RunChild(const std::filesystem::path& dir, std::vector<std::string> all) {
  return RunChildProcess({dir, std::move(all)});
}

inline Outcome RunRecorder(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {RecorderProgram()};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all));
}

// Any program of the build (or of the system) with its arguments.
inline Outcome RunProgram(const std::filesystem::path& dir, const std::string& program,
                          const std::vector<std::string>& args) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all));
}

// What a tool's tests look at.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// A tool of the build in the current folder; words are split as a shell splits them, without
// one: nothing is expanded.
inline ToolRun RunTool(const std::string& tool, const std::string& words) {
  const Outcome run = RunProgram(std::filesystem::current_path(), ProgramOfBuild(tool),
                                 runtime::SplitCommandWords(words).words);
  return {run.exit_status, run.out, run.err};
}

// What only POSIX has. The Windows build defines none of these, so that a test using one fails
// to link there rather than run without it.

// As RunChild, with setup run in the child before the exec (as another user, say): false gives
// up the run. while_running runs beside the child (in a thread of the test) with its process id,
// to send it signals.
Outcome RunChild(const std::filesystem::path& dir, std::vector<std::string> all,
                 const std::function<bool()>& setup, int timeout_s = 60,
                 const std::function<void(pid_t)>& while_running = {});
Outcome RunRecorder(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const std::function<bool()>& setup, int timeout_s = 60,
                    const std::function<void(pid_t)>& while_running = {});
Outcome RunProgram(const std::filesystem::path& dir, const std::string& program,
                   const std::vector<std::string>& args, const std::function<bool()>& setup,
                   int timeout_s = 60, const std::function<void(pid_t)>& while_running = {});

// The recorder started by a shell after the shell's own commands, as a user's shell starts it:
// a limit set by `ulimit`, a disposition by `trap`, are the shell's, not this test's.
Outcome RunRecorderInShell(const std::filesystem::path& dir, const std::string& commands,
                           const std::vector<std::string>& args, int timeout_s = 60);

// A script of the shell, which sets up the descriptors, limits and pipes as a user would.
// Programs of the build are in $BIN.
Outcome RunShell(const std::filesystem::path& dir, const std::string& script, int timeout_s = 60,
                 const std::function<void(pid_t)>& while_running = {});

// A copy of a program of the build that any user may run, for the tests that run it as another
// user: the build folder may lie where that user cannot reach it (a clone under /root). The
// copies share one prefix in the temporary folder, bin/ beside share/runvq/ as installed, so
// that a copy finds the bundled files; removed when the test program ends.
std::string ProgramForAnyUser(const std::string& name);
std::string RecorderForAnyUser();

// Every entry of a folder with its contents: what a run may not change. A link is its target's
// name (it may lead to a device that reads without end), a folder or FIFO its kind, a file too
// large to compare (a sparse one) its size.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string& seen = files[entry.path().filename().string()];
    if (entry.is_symlink()) {
      seen = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      seen = "<folder>";
    } else if (entry.is_fifo()) {
      seen = "<fifo>";
    } else if (entry.file_size() > (uintmax_t{16} << 20)) {
      seen = "<" + std::to_string(entry.file_size()) + " bytes>";
    } else {
      seen = testing_support::ReadFile(entry.path());
    }
  }
  return files;
}

// The error stop's text as the program writes it on standard error. source_file, when given,
// pins the address's segment to the operation in that file.
inline std::string StopPattern(const std::string& text, const std::string& module,
                               const std::string& source_file = "") {
  std::string padded = module;
  padded.resize(8, ' ');
  std::string segment = "[0-9A-F]{4}";
  if (!source_file.empty()) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", runtime::SegmentOf(source_file));
    segment = hex;
  }
  return "\n" + text + " in module " + padded + " at address " + segment + ":[0-9A-F]{4}\n";
}

// One --dump file: the screen, then the DAC's six-bit components.
struct Dump {
  std::vector<uint8_t> screen;  // 64,000 bytes
  std::vector<uint8_t> dac;     // 768 components
  bool valid = false;
  uint8_t At(int x, int y) const { return screen[static_cast<size_t>(y * pc::kScreenWidth + x)]; }
};

inline Dump LoadDump(const std::filesystem::path& dir, int retrace) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.bin", retrace);
  std::string bytes = testing_support::ReadFile(dir / name);
  Dump d;
  if (bytes.size() != pc::kPictureBytes + pc::kDacBytes) return d;
  d.screen.assign(bytes.begin(), bytes.begin() + pc::kPictureBytes);
  d.dac.assign(bytes.begin() + pc::kPictureBytes, bytes.end());
  d.valid = true;
  return d;
}

inline int CountDumps(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".bin") ++n;
  }
  return n;
}

// The line after the stop that names the start-up file at fault and its folder; what happened to
// it is a regular expression.
inline std::string NotePattern(const std::string& file, const std::string& folder,
                               const std::string& what = "[a-z ]+") {
  auto escape = [](const std::string& s) {
    return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  };
  return "runvq-record: " + escape(file) + " in " + escape(folder) + ": " + what + "\n";
}

}  // namespace recorder_child
