// SPDX-License-Identifier: GPL-2.0-or-later
// The file fault tables' faults that only POSIX puts in a program's way, run as a user runs the
// program (through a shell, as another user where permissions matter): a file size limit, a full
// disk, a folder of another user, links, a mode, a FIFO, a device. Each run ends with a clear
// message or does its work, is never ended by a signal, and leaves links and modes as they were.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/file_faults.h"
#include "tests/faults/full_disk.h"

namespace {

namespace fs = std::filesystem;
using file_faults::Expect;
using file_faults::Fault;
using file_faults::Input;
using file_faults::OldFile;
using file_faults::OldFileIfAny;
using file_faults::Output;
using file_faults::ReadFault;
using recorder_child::Outcome;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;

std::string OldFileOfMode0600(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFile(dir, out, o);
  fs::permissions(out / o.file, fs::perms(0600));
  return "";
}

// The file is a link into another folder, as a dotfile manager makes.
std::string Link(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_directories(dir / "elsewhere");
  WriteFile(dir / "elsewhere" / o.file, o.old_contents);
  fs::create_symlink(dir / "elsewhere" / o.file, out / o.file);
  return "";
}

// A link to a link in another folder, which names its target relative to its own folder.
std::string ChainOfLinks(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_directories(dir / "elsewhere" / "real");
  WriteFile(dir / "elsewhere" / "real" / o.file, o.old_contents);
  fs::create_symlink(fs::path("real") / o.file, dir / "elsewhere" / "middle");
  fs::create_symlink(dir / "elsewhere" / "middle", out / o.file);
  return "";
}

std::string DanglingLink(const fs::path& dir, const fs::path& out, const Output& o) {
  fs::create_symlink(dir / "gone" / o.file, out / o.file);
  return "";
}

std::string Fifo(const fs::path&, const fs::path& out, const Output& o) {
  return mkfifo((out / o.file).c_str(), 0600) == 0 ? "" : "cannot make a FIFO here";
}

std::string DevZero(const fs::path&, const fs::path& out, const Output& o) {
  fs::create_symlink("/dev/zero", out / o.file);
  return "";
}

bool OwnToNobody(const fs::path& dir) {
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return true;
}

// Root writes through permissions: the run is nobody's, and the folder nobody's but read-only.
std::string ReadOnlyFolder(const fs::path& dir, const fs::path& out, const Output& o) {
  OldFileIfAny(dir, out, o);
  if (geteuid() != 0) return "needs root to hand the folder to another user";
  if (!OwnToNobody(dir)) return "cannot hand the folder to an unprivileged user";
  fs::permissions(out, fs::perms(0555));
  return "";
}

// The output's folder is a 64 KiB memory file system, filled to its last block after the old
// file is written.
std::string FullDisk(const fs::path& dir, const fs::path& out, const Output& o) {
  if (mount("tmpfs", out.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return "mounting a memory file system is not permitted here";
  }
  o.inputs(dir);  // again, where the file system hides them
  OldFileIfAny(dir, out, o);
  return full_disk::FillUp(out / "filler");
}

void Unmount(const fs::path& out) {
  umount2(out.c_str(), MNT_DETACH);
}

const Fault kFaults[] = {
    // ulimit -f 0: not one byte may be written, with SIGXFSZ at its default action.
    {"FileSizeLimit", OldFileIfAny, Expect::Refused, Expect::Refused, "", "ulimit -f 0; "},
    {"FullDisk", FullDisk, Expect::Refused, Expect::Refused},
    {"ReadOnlyFolder", ReadOnlyFolder, Expect::Refused, Expect::Refused, "", "", true},
    {"Link", Link, Expect::Written, Expect::Kept},
    {"ChainOfLinks", ChainOfLinks, Expect::Written, Expect::Kept},
    {"DanglingLink", DanglingLink, Expect::Refused, Expect::Kept},
    {"OldFileOfMode0600", OldFileOfMode0600, Expect::Written, Expect::Kept},
    {"Fifo", Fifo, Expect::Refused, Expect::Kept},
    {"DevZero", DevZero, Expect::Refused, Expect::Kept},
};

bool BecomeNobody() {
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

// Through a shell, which sets the output's environment and the fault's limit, as another user
// where the fault says so.
Outcome RunInShell(const fs::path& dir, const Output& o, const Fault& f) {
  const std::string program = f.as_nobody ? recorder_child::ProgramForAnyUser(o.program)
                                          : recorder_child::ProgramOfBuild(o.program);
  std::vector<std::string> all = {
      "/bin/sh", "-c", std::string(o.environment) + f.shell + "exec \"$0\" \"$@\"", program};
  all.insert(all.end(), o.args.begin(), o.args.end());
  return recorder_child::RunChild(dir, all, f.as_nobody ? BecomeNobody : std::function<bool()>{});
}

class PosixWriteFault : public testing::TestWithParam<std::tuple<Output, Fault>> {};

TEST_P(PosixWriteFault, EndsCleanlyAndLeavesOnlyWhatItMeant) {
  file_faults::WriteUnderFault(std::get<0>(GetParam()), std::get<1>(GetParam()), RunInShell,
                               Unmount);
}

std::vector<Output> EveryOutput() {
  std::vector<Output> all = file_faults::Outputs();
  all.push_back(file_faults::SeededFile());
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, PosixWriteFault,
                         testing::Combine(testing::ValuesIn(EveryOutput()),
                                          testing::ValuesIn(kFaults)),
                         file_faults::ParamName());

// The faults of every system, for the output only a shell can set up.
INSTANTIATE_TEST_SUITE_P(SeededOutput, PosixWriteFault,
                         testing::Combine(testing::Values(file_faults::SeededFile()),
                                          testing::ValuesIn(file_faults::CommonFaults())),
                         file_faults::ParamName());

// A user's file saved by root (sudo): it stays the user's, with its group and mode, so that the
// user's own next save (run through setpriv as that user, groups dropped) is not refused. That
// save cannot keep a group the user is not in: the group gets what others had.
class OwnerKept : public testing::TestWithParam<Output> {};

TEST_P(OwnerKept, BySavesAsRootAndByTheUsersNextSave) {
  const Output& o = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save a file another user owns";
  constexpr gid_t kOtherGroup = 4242;  // no group of nobody's
  testing_support::ScratchDir dir;
  const fs::path out = dir.path() / o.folder;
  fs::create_directories(out);
  o.inputs(dir.path());
  OldFile(dir.path(), out, o);
  ASSERT_TRUE(OwnToNobody(dir.path()));
  const fs::path file = out / o.file;
  ASSERT_EQ(chown(file.c_str(), kNobody, kOtherGroup), 0);
  fs::permissions(file, fs::perms(0664));
  const auto stat_of = [&file] {
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0);
    return st;
  };

  const Outcome as_root =
      recorder_child::RunProgram(dir.path(), recorder_child::ProgramOfBuild(o.program), o.args);
  ASSERT_EQ(as_root.exit_status, 0) << as_root.err;
  ASSERT_NE(testing_support::ReadFile(file), o.old_contents) << "the file was not written";
  struct stat st = stat_of();
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kOtherGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);

  // The files the run made new (the other frames) are root's: only the replaced one is at stake.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.path() != file) {
      ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    }
  }
  testing_support::WriteFile(file, o.old_contents);  // keeps the owner, group and mode
  std::vector<std::string> all = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                  "--clear-groups", recorder_child::ProgramForAnyUser(o.program)};
  all.insert(all.end(), o.args.begin(), o.args.end());
  const Outcome as_user = recorder_child::RunChild(dir.path(), all);
  ASSERT_EQ(as_user.exit_status, 0) << as_user.err;
  EXPECT_NE(testing_support::ReadFile(file), o.old_contents) << "the file was not written";
  st = stat_of();
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

std::vector<Output> ReplacedOutputs() {
  std::vector<Output> replaced = file_faults::Outputs();
  std::erase_if(replaced, [](const Output& o) { return o.new_only; });
  return replaced;
}

INSTANTIATE_TEST_SUITE_P(EveryReplacedFile, OwnerKept, testing::ValuesIn(ReplacedOutputs()),
                         [](const auto& p) { return std::string(p.param.name); });

const ReadFault kReadFaults[] = {
    {"DanglingLink", [](const fs::path& file) { fs::create_symlink("gone", file); }},
    // No writer ever comes: a read that waited would hang the run.
    {"Fifo", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }},
    {"DevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
    {"Unreadable",
     [](const fs::path& file) {
       WriteFile(file, "secret");
       fs::permissions(file, fs::perms::none);
     },
     true},
};

std::string ReadyForNobody(const fs::path& dir, const ReadFault& f) {
  if (!f.as_nobody) return "";
  return geteuid() == 0 && OwnToNobody(dir) ? "" : "needs root to run as another user";
}

Outcome ReadAsUser(const fs::path& dir, const Input& in, const ReadFault& f) {
  std::vector<std::string> all = {f.as_nobody ? recorder_child::ProgramForAnyUser(in.program)
                                              : recorder_child::ProgramOfBuild(in.program)};
  all.insert(all.end(), in.args.begin(), in.args.end());
  return recorder_child::RunChild(dir, all, f.as_nobody ? BecomeNobody : std::function<bool()>{});
}

class PosixReadFault : public testing::TestWithParam<std::tuple<Input, ReadFault>> {};

TEST_P(PosixReadFault, EndsWithAMessageAndMakesNothing) {
  file_faults::ReadUnderFault(std::get<0>(GetParam()), std::get<1>(GetParam()), ReadAsUser,
                              ReadyForNobody);
}

INSTANTIATE_TEST_SUITE_P(EveryInput, PosixReadFault,
                         testing::Combine(testing::ValuesIn(file_faults::Inputs()),
                                          testing::ValuesIn(kReadFaults)),
                         file_faults::ParamName());

}  // namespace
