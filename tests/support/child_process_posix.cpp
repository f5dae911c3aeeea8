// SPDX-License-Identifier: GPL-2.0-or-later
// The POSIX side of the tests' child processes: fork, then exec after the child's own set-up,
// its outputs through pipes polled together. Also what only POSIX has: a set-up step in the
// child, a thread beside it that knows its process id (for signals), and the shell.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "tests/support/run_recorder.h"

namespace recorder_child {
namespace {

// Pipes, not files, take the output: a file size limit on the child must not reach them.
Outcome RunWithHooks(const ChildRun& run, const std::function<bool()>& setup,
                     const std::function<void(pid_t)>& while_running) {
  std::vector<std::string> all = run.all;
  const std::string program = all.at(0);
  // execv takes pointers to writable characters, so they point into the copy above; all must not
  // change once they are collected. The null after the last one marks the end of the arguments.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out_pipe[2];
  int err_pipe[2];
  Outcome outcome;
  // Close-on-exec keeps these descriptors out of the program itself: it gets only the duplicates
  // made at 1 and 2, which dup2 leaves without the flag.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return outcome;
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves by _exit on each failure, so it neither flushes the test's buffered output
    // a second time nor runs its exit-time destructors, such as the one that deletes the shared
    // prefix folder.
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
        dup2(err_pipe[1], 2) < 0 || chdir(run.dir.c_str()) != 0) {
      _exit(kSetupFailed);
    }
    // The step runs after the redirection and the change of folder, so what it prints lands in the
    // outcome and relative paths start at run.dir.
    if (setup && !setup()) _exit(kSetupFailed);
    // execv returns only when it fails, and it searches no PATH.
    execv(program.c_str(), argv.data());
    _exit(kNotStarted);
  }
  // While this process held a write end, the reads below would never see the end of the output and
  // each run would last until its time limit.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return outcome;
  }

  std::thread beside;
  // It is joined only after the child is reaped, so a function that does not return holds up the
  // run even past the time limit.
  if (while_running) beside = std::thread(while_running, pid);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_s);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The count is cut to whole milliseconds, so 0.4 ms left already counts as the deadline.
    if (left.count() <= 0) {
      outcome.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A closed writer may show as POLLHUP alone, and the read that then returns 0 is what ends
      // the pipe. Its descriptor becomes -1, which poll skips.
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
  // Both outputs ended, but the child may still run (it closed them): the time limit holds.
  int wstatus = 0;
  for (;;) {
    // After a kill the wait may block, since SIGKILL cannot be caught; before it, the child is
    // asked about every 5 ms so that the deadline is still seen.
    const pid_t done = waitpid(pid, &wstatus, outcome.timed_out ? 0 : WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return outcome;
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      kill(pid, SIGKILL);
    } else if (done == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (beside.joinable()) beside.join();
  if (WIFEXITED(wstatus)) {
    outcome.exit_status = WEXITSTATUS(wstatus);
    // The status alone decides: a program that itself exits with 125 counts as a failed set-up,
    // while 127 does not.
    outcome.setup_failed = outcome.exit_status == kSetupFailed;
  } else if (WIFSIGNALED(wstatus)) {
    // A child killed at the time limit ends here too, with signal 9, timed_out set and exit_status
    // still -1.
    outcome.signal = WTERMSIG(wstatus);
  }
  return outcome;
}

}  // namespace

Outcome RunChildProcess(const ChildRun& run) {
  return RunWithHooks(run, {}, {});
}

std::string ProgramOfBuild(const std::string& name) {
  return std::string(RUNVQ_BIN_DIR) + "/" + name;
}

std::string ProgramOfAnotherSystem() {
  return testing_support::WindowsProgram();
}

Outcome RunChild(const std::filesystem::path& dir, std::vector<std::string> all,
                 const std::function<bool()>& setup, int timeout_s,
                 const std::function<void(pid_t)>& while_running) {
  return RunWithHooks({dir, std::move(all), timeout_s}, setup, while_running);
}

Outcome RunRecorder(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const std::function<bool()>& setup, int timeout_s,
                    const std::function<void(pid_t)>& while_running) {
  std::vector<std::string> all = {RecorderProgram()};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), setup, timeout_s, while_running);
}

Outcome RunProgram(const std::filesystem::path& dir, const std::string& program,
                   const std::vector<std::string>& args, const std::function<bool()>& setup,
                   int timeout_s, const std::function<void(pid_t)>& while_running) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), setup, timeout_s, while_running);
}

Outcome RunRecorderInShell(const std::filesystem::path& dir, const std::string& commands,
                           const std::vector<std::string>& args, int timeout_s) {
  // The word after the script becomes $0 and the rest "$@", so with --frames 30 the shell has the
  // recorder as $0, --frames as $1 and 30 as $2, none parsed again. exec keeps the process id, so
  // signals and the status are the recorder's own.
  std::vector<std::string> all = {"/bin/sh", "-c", commands + "; exec \"$0\" \"$@\"",
                                  RecorderProgram()};
  all.insert(all.end(), args.begin(), args.end());
  return RunChild(dir, std::move(all), {}, timeout_s);
}

Outcome RunShell(const std::filesystem::path& dir, const std::string& script, int timeout_s,
                 const std::function<void(pid_t)>& while_running) {
  return RunProgram(dir, "/bin/sh", {"-c", "BIN='" + std::string(RUNVQ_BIN_DIR) + "'; " + script},
                    {}, timeout_s, while_running);
}

std::string ProgramForAnyUser(const std::string& name) {
  namespace fs = std::filesystem;
  struct Prefix {
    fs::path dir;
    Prefix() {
      std::string pattern = (fs::temp_directory_path() / "runvq-bin-XXXXXX").string();
      // mkdtemp writes the chosen name over the X's. On failure dir stays empty, and the
      // destructor then removes nothing.
      if (mkdtemp(pattern.data()) == nullptr) return;
      dir = pattern;
      std::error_code ec;
      // mkdtemp makes the folder for its owner alone; another user needs to pass through it.
      fs::permissions(dir, fs::perms(0755), ec);
      fs::create_directories(dir / "bin", ec);
      fs::create_directories(dir / "share", ec);
      // Without the recursive option only the files directly in the folder are copied, not its
      // subfolders.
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
  // A second request for the same name finds the first copy and uses it again.
  if (!fs::exists(copy)) fs::copy_file(fs::path(RUNVQ_BIN_DIR) / name, copy, ec);
  return copy.string();
}

std::string RecorderForAnyUser() {
  return ProgramForAnyUser("runvq-record");
}

}  // namespace recorder_child
