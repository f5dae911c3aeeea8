// SPDX-License-Identifier: GPL-2.0-or-later
// What the Windows side's start gives a child beyond the portable tests: no handle of this
// process but its three standard ones, and a job that ends it when the job is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/child_process_windows.h"
#include "tests/support/test_support.h"

namespace {

using recorder_child::Handle;
using recorder_child::StartChild;

const std::string kProbe = recorder_child::ProgramOfBuild("child_probe");

struct Pipe {
  Handle read, write;
};

Pipe InheritablePipe() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE ends[2] = {};
  EXPECT_TRUE(CreatePipe(&ends[0], &ends[1], &inherit, 0));
  return {Handle(ends[0]), Handle(ends[1])};
}

TEST(ChildProcessOnWindows, TheChildGetsItsStandardHandlesAndNoOther) {
  testing_support::ScratchDir dir;
  // An inheritable pipe of this process's that is none of the child's: a sleeping child that
  // inherited its writing end would keep it from ending when this side closes its own.
  Pipe other = InheritablePipe();
  Pipe out = InheritablePipe();
  Handle null_in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr));
  SetHandleInformation(null_in.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  recorder_child::StartedChild child = StartChild({kProbe, "sleep", "30"}, dir.path(),
                                                  null_in.get(), out.write.get(), out.write.get());
  ASSERT_TRUE(child.process) << "system error " << child.error;
  out.write.Close();
  other.write.Close();
  // Running (it said so), and still running after the look at the other pipe.
  char said[7] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(out.read.get(), said, 6, &got, nullptr));
  EXPECT_EQ(std::string(said, got), "asleep");
  DWORD waiting = 0;
  const bool other_open = PeekNamedPipe(other.read.get(), nullptr, 0, nullptr, &waiting, nullptr);
  const DWORD error = GetLastError();
  EXPECT_EQ(WaitForSingleObject(child.process.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(other_open) << "the child holds the other pipe's writing end";
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
}

TEST(ChildProcessOnWindows, ClosingTheJobEndsTheChild) {
  testing_support::ScratchDir dir;
  Pipe out = InheritablePipe();
  recorder_child::StartedChild child = StartChild(
      {kProbe, "sleep", "600"}, dir.path(), out.write.get(), out.write.get(), out.write.get());
  ASSERT_TRUE(child.process) << "system error " << child.error;
  out.write.Close();
  char said[6];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(out.read.get(), said, sizeof said, &got, nullptr));
  child.job.Close();
  EXPECT_EQ(WaitForSingleObject(child.process.get(), 30'000), static_cast<DWORD>(WAIT_OBJECT_0));
}

}  // namespace
