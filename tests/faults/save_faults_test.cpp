// SPDX-License-Identifier: GPL-2.0-or-later
// Saving the settings through the real program, with nothing in the way and over a read-only
// vq.cfg (the read-only attribute on Windows): the save goes through, or the old file stays as it
// was, no temporary file is left, and the error stop says "Permission denied" on every system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/faults/save_faults.h"

namespace {

namespace fs = std::filesystem;
using save_faults::Fault;

std::string Nothing(const fs::path&) {
  return "";
}

// Refused by the file layer, not only by the system: a file without any write permission stays
// read-only even for a user whom permissions do not bind.
std::string ReadOnlyFile(const fs::path& dir) {
  fs::permissions(dir / "vq.cfg", fs::perms(0444));
  return "";
}

const Fault kFaults[] = {
    // The same keys with nothing in the way: the save reaches the file.
    {"NothingRefuses", Nothing, nullptr},
    {"ReadOnlyFile", ReadOnlyFile, "Permission denied"},
};

class SaveFault : public testing::TestWithParam<Fault> {};

TEST_P(SaveFault, KeepsTheOldFileAndLeavesNothingBehind) {
  save_faults::SaveUnderFault(GetParam(), save_faults::RunDirectly);
}

INSTANTIATE_TEST_SUITE_P(Saving, SaveFault, testing::ValuesIn(kFaults),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
