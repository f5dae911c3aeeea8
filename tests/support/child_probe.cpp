// SPDX-License-Identifier: GPL-2.0-or-later
// A child for the child process tests, one job per run:
//   child_probe                as a game handed over to: "game started in FOLDER" (the current
//                              folder's name) on standard output, then the status 7
//   child_probe args A B ...   each argument on standard output, each followed by a NUL
//   child_probe where          the current folder (UTF-8, slashes)
//   child_probe input          the number of bytes standard input gives before its end
//   child_probe flood N        N bytes on standard error, then N on standard output
//   child_probe sleep S        "asleep" on standard output, then S seconds' sleep, then "awake"
//   child_probe detach S       closes both outputs, then S seconds' sleep
//   child_probe exit N         nothing; the status N
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "platform/process_setup.h"
#include "platform/utf8_path.h"

namespace {

void Fill(std::FILE* to, long bytes, char c) {
  const std::string block(4096, c);
  for (long left = bytes; left > 0; left -= static_cast<long>(block.size())) {
    std::fwrite(block.data(), 1, std::min<size_t>(block.size(), static_cast<size_t>(left)), to);
  }
  std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
  // As the programs do: binary streams on Windows, so that a "\n" is one byte there too.
  platform::PrepareStandardStreams();
  if (argc < 2) {
    const std::string folder = platform::Utf8FromPath(std::filesystem::current_path().filename());
    std::printf("game started in %s\n", folder.c_str());
    return 7;
  }
  const std::string_view job = argv[1];
  const long n = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (job == "args") {
    for (int i = 2; i < argc; ++i)
      std::fwrite(argv[i], 1, std::string_view(argv[i]).size() + 1, stdout);
  } else if (job == "where") {
    std::fputs(platform::Utf8FromPath(std::filesystem::current_path()).c_str(), stdout);
  } else if (job == "input") {
    long bytes = 0;
    while (std::fgetc(stdin) != EOF) ++bytes;
    std::printf("%ld", bytes);
  } else if (job == "flood") {
    Fill(stderr, n, 'e');
    Fill(stdout, n, 'o');
  } else if (job == "sleep") {
    std::puts("asleep");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(n));
    std::puts("awake");
  } else if (job == "detach") {
    std::fclose(stdout);
    std::fclose(stderr);
    std::this_thread::sleep_for(std::chrono::seconds(n));
  } else if (job == "exit") {
    return static_cast<int>(n);
  } else {
    return 2;
  }
  return 0;
}
