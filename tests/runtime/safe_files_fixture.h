// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer's tables of cases, shared by its tests of every system: what a read of "in"
// gives, and what a refused replacement of "out" leaves in the folder (nothing changed).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "runtime/safe_files.h"
#include "tests/support/test_support.h"

namespace safe_files_fixture {

namespace fs = std::filesystem;
// The names the file layer's tests speak in, for a test file's `using namespace`.
using platform::FileKind;
using runtime::FileError;
using runtime::FileProblem;
using runtime::WriteMode;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Every name in the folder (as UTF-8) with what it is: a link its target, a file its bytes.
inline std::map<std::string, std::string> Contents(const fs::path& dir) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string& what = seen[platform::Utf8FromPath(entry.path().filename())];
    if (entry.is_symlink()) {
      what = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      what = testing_support::ReadFile(entry.path());
    } else {
      what = "<other>";
    }
  }
  return seen;
}

inline std::span<const uint8_t> Bytes(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

struct ReadCase {
  const char* name;
  void (*make)();  // makes "in" in the current folder
  runtime::FileProblem problem;
  platform::FileKind kind;
  const char* bytes;  // when read
  const char* path = "in";
};

// Each case in a fresh folder, read with a bound of 8 bytes.
inline void ExpectReads(std::span<const ReadCase> cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    c.make();
    std::vector<uint8_t> bytes;
    const runtime::FileError e = runtime::ReadWholeFile(c.path, 8, bytes);
    EXPECT_EQ(e.problem, c.problem) << runtime::Reason(e);
    if (c.problem == runtime::FileProblem::NotRegular) {
      EXPECT_EQ(e.kind, c.kind);
    }
    if (c.bytes != nullptr) {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
  }
}

struct InTheWay {
  const char* name;
  void (*make)();  // puts something at "out" in the current folder
  runtime::FileProblem problem;
  const char* path = "out";
};

// Whatever stands at the name, a failed replacement leaves the folder exactly as it was.
inline void ExpectRefusedReplacements(std::span<const InTheWay> cases) {
  for (const InTheWay& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    c.make();
    const auto before = Contents(dir.path());
    const runtime::FileError e = runtime::WriteWholeFile(c.path, Bytes("new"));
    EXPECT_EQ(e.problem, c.problem) << runtime::Reason(e);
    EXPECT_EQ(Contents(dir.path()), before);
  }
}

}  // namespace safe_files_fixture
