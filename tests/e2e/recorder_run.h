// Runs runvq-record in a scratch folder and reads back what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace e2e {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// runvq-record with args, in folder dir, through the shared child runner.
inline RunResult RunRecorder(const std::filesystem::path& dir,
                             const std::vector<std::string>& args) {
  const recorder_child::Outcome outcome = recorder_child::RunRecorder(dir, args);
  RunResult result;
  result.status = outcome.signal != 0 ? 128 + outcome.signal : outcome.exit_status;
  result.out = outcome.out;
  result.err = outcome.err;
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
