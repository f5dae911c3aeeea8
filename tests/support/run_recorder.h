// SPDX-License-Identifier: GPL-2.0-or-later
// Runs runvq-record (or any program, or a shell script) as a child in a folder, with its output
// through pipes and a time limit, takes stock of a folder and reads back the recorder's dumps, so
// that a test sees a crash, a hang, a file left behind or the pictures shown.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gfx/machine.h"

#include "runtime/error_stop.h"
#include "tests/support/test_support.h"

namespace recorder_child {

struct Outcome {
  int exit_status = -1;  // when the child exited
  int signal = 0;        // when a signal ended it
  bool timed_out = false;
  bool setup_failed = false;
  std::string out;
  std::string err;
};

inline constexpr int kSetupFailed = 125;

inline std::string RecorderProgram() {
  return std::string(RUNVQ_BIN_DIR) + "/runvq-record";
}

// A copy of a program of the build that any user may run, for the tests that run it as another
// user: the build folder may lie where that user cannot reach it (a clone under /root). The
// copies share one prefix in the temporary folder, bin/ beside share/runvq/ as installed, so
// that a copy finds the bundled files; removed when the test program ends.
inline std::string ProgramForAnyUser(const std::string& name) {
  namespace fs = std::filesystem;
  struct Prefix {
    fs::path dir;
    Prefix() {
      std::string pattern = (fs::temp_directory_path() / "runvq-bin-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) return;
      dir = pattern;
      std::error_code ec;
      fs::permissions(dir, fs::perms(0755), ec);
      fs::create_directories(dir / "bin", ec);
      fs::create_directories(dir / "share", ec);
      fs::copy(fs::path(RUNVQ_BIN_DIR) / ".." / "share" / "runvq", dir / "share" / "runvq", ec);
    }
    ~Prefix() {
      std::error_code ec;
      if (!dir.empty()) fs::remove_all(dir, ec);
    }
  };
  static const Prefix prefix;
  const fs::path copy = prefix.dir / "bin" / name;
  std::error_code ec;
  if (!fs::exists(copy)) fs::copy_file(fs::path(RUNVQ_BIN_DIR) / name, copy, ec);
  return copy.string();
}

inline std::string RecorderForAnyUser() {
  return ProgramForAnyUser("runvq-record");
}

// Runs the program all[0] with the arguments all in dir. setup runs in the child before the
// exec (another user); false gives up the run. while_running runs beside the child (in a thread
// of the test) with its process id, to send it signals. Pipes, not files, take the output: a file
// size limit on the child must not reach them.
inline Outcome RunChild(const std::filesystem::path& dir, std::vector<std::string> all,
                        const std::function<bool()>& setup = {}, int timeout_s = 60,
                        const std::function<void(pid_t)>& while_running = {}) {
  const std::string program = all.at(0);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  Outcome outcome;
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return outcome;
  pid_t pid = fork();
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
        dup2(err_pipe[1], 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(kSetupFailed);
    }
    if (setup && !setup()) _exit(kSetupFailed);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return outcome;
  }

  std::thread beside;
  if (while_running) beside = std::thread(while_running, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (beside.joinable()) beside.join();
  if (WIFEXITED(wstatus)) {
    outcome.exit_status = WEXITSTATUS(wstatus);
    outcome.setup_failed = outcome.exit_status == kSetupFailed;
  } else if (WIFSIGNALED(wstatus)) {
    outcome.signal = WTERMSIG(wstatus);
  }
  return outcome;
}

inline Outcome RunRecorder(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const std::function<bool()>& setup = {}, int timeout_s = 60,
                           const std::function<void(pid_t)>& while_running = {}) {
  std::vector<std::string> all = {RecorderProgram()};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), setup, timeout_s, while_running);
}

// The recorder started by a shell after the shell's own commands, as a user's shell starts it:
// a limit set by `ulimit`, a disposition by `trap`, are the shell's, not this test's.
inline Outcome RunRecorderInShell(const std::filesystem::path& dir, const std::string& commands,
                                  const std::vector<std::string>& args, int timeout_s = 60) {
  std::vector<std::string> all = {"/bin/sh", "-c", commands + "; exec \"$0\" \"$@\"",
                                  RecorderProgram()};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), {}, timeout_s);
}

// Any program of the build (or of the system) with its arguments.
inline Outcome RunProgram(const std::filesystem::path& dir, const std::string& program,
                          const std::vector<std::string>& args,
                          const std::function<bool()>& setup = {}, int timeout_s = 60,
                          const std::function<void(pid_t)>& while_running = {}) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), setup, timeout_s, while_running);
}

// A script of the shell, which sets up the descriptors, limits and pipes as a user would.
// Programs of the build are in $BIN.
inline Outcome RunShell(const std::filesystem::path& dir, const std::string& script,
                        int timeout_s = 60, const std::function<void(pid_t)>& while_running = {}) {
  return RunProgram(dir, "/bin/sh", {"-c", "BIN='" + std::string(RUNVQ_BIN_DIR) + "'; " + script},
                    {}, timeout_s, while_running);
}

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
  uint8_t At(int x, int y) const { return screen[static_cast<size_t>(y * gfx::kScreenWidth + x)]; }
};

inline Dump LoadDump(const std::filesystem::path& dir, int retrace) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.bin", retrace);
  std::string bytes = testing_support::ReadFile(dir / name);
  Dump d;
  if (bytes.size() != gfx::kPictureBytes + gfx::kDacBytes) return d;
  d.screen.assign(bytes.begin(), bytes.begin() + gfx::kPictureBytes);
  d.dac.assign(bytes.begin() + gfx::kPictureBytes, bytes.end());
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
