// Runs runvq-record in a scratch folder and reads back what it wrote.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

extern char** environ;

namespace e2e {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// runvq-record with args, in folder dir; stdout and stderr captured through files.
inline RunResult RunRecorder(const std::filesystem::path& dir,
                             const std::vector<std::string>& args) {
  std::string program = std::string(RUNVQ_BIN_DIR) + "/runvq-record";
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string out_path = (dir / ".stdout").string(), err_path = (dir / ".stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  pid_t pid = 0;
  RunResult result;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  std::filesystem::current_path(old);
  posix_spawn_file_actions_destroy(&actions);
  result.out = testing_support::ReadFile(out_path);
  result.err = testing_support::ReadFile(err_path);
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

struct Dump {
  std::vector<uint8_t> screen;  // 64,000 bytes
  std::vector<uint8_t> dac;     // 768 six-bit components
  bool valid = false;
  uint8_t At(int x, int y) const { return screen[static_cast<size_t>(y * 320 + x)]; }
};

inline Dump LoadDump(const std::filesystem::path& dir, int retrace) {
  char name[32];
  std::snprintf(name, sizeof name, "%06d.bin", retrace);
  std::string bytes = testing_support::ReadFile(dir / name);
  Dump d;
  if (bytes.size() != 64768) return d;
  d.screen.assign(bytes.begin(), bytes.begin() + 64000);
  d.dac.assign(bytes.begin() + 64000, bytes.end());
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

}  // namespace e2e
