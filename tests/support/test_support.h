// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers shared by the tests: a scratch folder, whole files, error stops.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/error_stop.h"
#include "runtime/file_table.h"

namespace testing_support {

// A fresh folder made current for the test's lifetime; removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    // A name of its own, made only if it is new (create_directory is false for an existing one).
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() /
              ("runvq-test-" + std::to_string(random()) + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);  // as mkdtemp's
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    namespace fs = std::filesystem;
    fs::current_path(old_);
    // What a test left read-only (on Windows, the read-only attribute, which stops a file's
    // removal) or closed to its owner is opened to the owner first, each folder before the
    // iterator goes into it. Links are left alone: their targets are not the test's.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_symlink(ignored)) continue;
      fs::permissions(it->path(),
                      it->is_directory(ignored) ? fs::perms::owner_all
                                                : fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
    runtime::AbandonAllFiles();
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The start of a Windows program: MZ, and at 3Ch the offset of its PE header. Not a program this
// system runs, and not a DOS one (which would go to a DOS PC emulator).
inline std::string WindowsProgram() {
  std::string bytes(0x44, '\0');
  bytes.replace(0, 2, "MZ");
  bytes[0x3C] = 0x40;
  bytes.replace(0x40, 2, "PE");
  return bytes;
}

// Runs f; returns the error stop it raised, or nothing when it returned normally.
template <class F>
std::optional<runtime::ErrorStopped> CatchErrorStop(F&& f) {
  try {
    f();
  } catch (const runtime::ErrorStopped& stop) {
    return stop;
  }
  return std::nullopt;
}

}  // namespace testing_support

// Expects statement to end in the error stop with the given error and module.
#define EXPECT_ERROR_STOP(statement, run_error, module_name)                             \
  do {                                                                                   \
    auto stop_ = ::testing_support::CatchErrorStop([&] { statement; });                  \
    ASSERT_TRUE(stop_.has_value()) << "no error stop from " #statement;                  \
    EXPECT_EQ(::runtime::ErrorText(stop_->error), ::runtime::ErrorText(run_error));      \
    EXPECT_EQ(::runtime::ModuleName(stop_->module), ::runtime::ModuleName(module_name)); \
  } while (0)
