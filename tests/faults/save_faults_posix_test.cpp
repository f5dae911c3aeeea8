// SPDX-License-Identifier: GPL-2.0-or-later
// Saving the settings through the real program when only POSIX refuses: a file size limit set by
// a shell, a full disk, a folder of another user, a read-only file system, an immutable or
// append-only file, a file that is a mount point, a folder or link target that is gone. Each time
// the old vq.cfg stays as it was, no temporary file is left, and the error stop names the refusal.
// A vq.cfg that is a symbolic link is saved through it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/full_disk.h"
#include "tests/faults/save_faults.h"
#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::NotePattern;
using recorder_child::RunChild;
using recorder_child::RunRecorder;
using recorder_child::RunRecorderInShell;
using recorder_child::Snapshot;
using recorder_child::StopPattern;
using save_faults::Fault;
using save_faults::kOldSettings;
using save_faults::kSavedSettings;
using save_faults::kSaver;
using save_faults::kSaveRun;
using save_faults::WriteStartUpFiles;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;

bool OwnToNobody(const fs::path& dir) {
  if (geteuid() != 0) return true;
  if (chown(dir.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (chown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return true;
}

// Root writes through permissions: the child becomes nobody before the exec.
bool BecomeNobody() {
  if (geteuid() != 0) return true;
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && geteuid() == kNobody;
}

// Sets or clears an inode flag (immutable, append-only); false where the file system has none.
bool SetInodeFlag(const fs::path& file, int flag, bool on) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | flag) : (flags & ~flag);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

void ClearInodeFlags(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) SetInodeFlag(entry.path(), FS_IMMUTABLE_FL | FS_APPEND_FL, false);
  }
}

std::string Nothing(const fs::path&) {
  return "";
}

std::string ReadOnlyFolder(const fs::path& dir) {
  if (!OwnToNobody(dir)) return "cannot hand the folder to an unprivileged user";
  fs::permissions(dir, fs::perms(0555));
  return "";
}

std::string ReadOnlyMount(const fs::path& dir) {
  if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return "bind mounts are not permitted here";
  }
  if (mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    umount2(dir.c_str(), MNT_DETACH);
    return "read-only remounts are not permitted here";
  }
  return "";
}

// The start-up files are read although none of them may be opened for writing.
std::string AllImmutable(const fs::path& dir) {
  for (const char* f : {"vq.cfg", "logo.gfx", "Pal1.Pal"}) {
    if (!SetInodeFlag(dir / f, FS_IMMUTABLE_FL, true)) return "no immutable files here";
  }
  return "";
}

std::string AllAppendOnly(const fs::path& dir) {
  for (const char* f : {"vq.cfg", "logo.gfx", "Pal1.Pal"}) {
    if (!SetInodeFlag(dir / f, FS_APPEND_FL, true)) return "no append-only files here";
  }
  return "";
}

// Another file mounted over vq.cfg: it reads and writes, but renaming over it is refused.
std::string MountedOverFile(const fs::path& dir) {
  WriteFile(dir / "elsewhere.cfg", kOldSettings);
  if (mount((dir / "elsewhere.cfg").c_str(), (dir / "vq.cfg").c_str(), nullptr, MS_BIND, nullptr) !=
      0) {
    return "bind mounts are not permitted here";
  }
  return "";
}

// A 64 KiB memory file system over the folder, filled up to its last block.
std::string FullDisk(const fs::path& dir) {
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return "mounting a tmpfs is not permitted here";
  }
  WriteStartUpFiles(dir);
  return full_disk::FillUp(dir / "filler");
}

// What a fault may leave on the system: mounts, inode flags, a read-only folder.
void Undo(const fs::path& dir) {
  umount2((dir / "vq.cfg").c_str(), MNT_DETACH);
  umount2(dir.c_str(), MNT_DETACH);
  ClearInodeFlags(dir);
  fs::permissions(dir, fs::perms(0755));
}

// Through a shell where the fault sets a limit, as another user where it says so.
recorder_child::Outcome RunAsUser(const fs::path& dir, const Fault& f) {
  if (*f.shell != '\0') return RunRecorderInShell(dir, f.shell, kSaveRun);
  if (f.as_nobody) {
    std::vector<std::string> all = {recorder_child::RecorderForAnyUser()};
    all.insert(all.end(), kSaveRun.begin(), kSaveRun.end());
    return RunChild(dir, all, BecomeNobody);
  }
  return RunRecorder(dir, kSaveRun);
}

const Fault kFaults[] = {
    // A shell's limit leaves SIGXFSZ as the shell had it: at its default action, which ends the
    // process, or ignored.
    {"FileSizeLimitOfTheShell", Nothing, "Disk full", "ulimit -f 0"},
    {"FileSizeLimitWithTheSignalIgnored", Nothing, "Disk full", "trap '' XFSZ; ulimit -f 0"},
    // A limit that the file stays under changes nothing.
    {"FileSizeLimitNotReached", Nothing, nullptr, "ulimit -f 8"},
    {"DiskFull", FullDisk, "Disk full"},
    {"ReadOnlyFolder", ReadOnlyFolder, "Permission denied", "", true},
    {"ReadOnlyFileSystem", ReadOnlyMount, "Permission denied"},
    {"ImmutableFiles", AllImmutable, "Permission denied"},
    {"AppendOnlyFiles", AllAppendOnly, "Permission denied"},
    // The rename over a mount point fails with EBUSY.
    {"FileIsAMountPoint", MountedOverFile, "Permission denied"},
};

class PosixSaveFault : public testing::TestWithParam<Fault> {};

TEST_P(PosixSaveFault, KeepsTheOldFileAndLeavesNothingBehind) {
  save_faults::SaveUnderFault(GetParam(), RunAsUser, Undo);
}

INSTANTIATE_TEST_SUITE_P(Saving, PosixSaveFault, testing::ValuesIn(kFaults),
                         [](const auto& p) { return std::string(p.param.name); });

// A vq.cfg that is a symbolic link is saved through it: the link's final target gets the new
// settings, replaced in its own folder, and the link stays as it was.
struct LinkCase {
  const char* name;
  // Makes vq.cfg a link in dir (the other folder is at hand for targets); returns the target.
  fs::path (*make)(const fs::path& dir, const fs::path& other);
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

fs::path RelativeLink(const fs::path& dir, const fs::path&) {
  WriteFile(dir / "settings.cfg", kOldSettings);
  fs::create_symlink("settings.cfg", dir / "vq.cfg");
  return dir / "settings.cfg";
}

fs::path LinkIntoAnotherFolder(const fs::path& dir, const fs::path& other) {
  WriteFile(other / "vq.cfg", kOldSettings);
  fs::create_symlink(other / "vq.cfg", dir / "vq.cfg");
  return other / "vq.cfg";
}

// A link to a link in another folder, which names its target relative to its own folder.
fs::path ChainOfLinks(const fs::path& dir, const fs::path& other) {
  fs::create_directory(other / "real");
  WriteFile(other / "real" / "runvq.cfg", kOldSettings);
  fs::create_symlink("real/runvq.cfg", other / "middle.cfg");
  fs::create_symlink(other / "middle.cfg", dir / "vq.cfg");
  return other / "real" / "runvq.cfg";
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class SaveThroughLink : public testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLink, ReplacesTheFinalTargetAndKeepsTheLink) {
  ScratchDir other;
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  fs::remove(dir.path() / "vq.cfg");
  const fs::path target = GetParam().make(dir.path(), other.path());
  const fs::path link_before = fs::read_symlink(dir.path() / "vq.cfg");
  auto here_before = Snapshot(dir.path());
  const auto there_before = Names(other.path());

  const auto run = RunRecorder(dir.path(), kSaveRun);

  ASSERT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exit_status, 0) << run.err;
  ASSERT_TRUE(fs::is_symlink(dir.path() / "vq.cfg"));
  EXPECT_EQ(fs::read_symlink(dir.path() / "vq.cfg"), link_before);
  EXPECT_EQ(ReadFile(target), kSavedSettings);
  // Nothing else changed in either folder: no temporary file, no plain copy beside the link.
  if (target.parent_path() == dir.path()) here_before[target.filename()] = kSavedSettings;
  EXPECT_EQ(Snapshot(dir.path()), here_before);
  EXPECT_EQ(Names(other.path()), there_before);
  if (fs::is_directory(other.path() / "real")) {
    EXPECT_EQ(Names(other.path() / "real"), std::set<std::string>{"runvq.cfg"});
  }
}

const LinkCase kLinkCases[] = {
    {"RelativeLinkInTheSameFolder", RelativeLink},
    {"LinkIntoAnotherFolder", LinkIntoAnotherFolder},
    {"ChainOfLinks", ChainOfLinks},
};

INSTANTIATE_TEST_SUITE_P(Saving, SaveThroughLink, testing::ValuesIn(kLinkCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Changes made while the program runs, after start-up has read vq.cfg and before the save. The
// recorder paces by the real clock and dumps every retrace; when the dump of retrace 30 appears
// the program is stopped (SIGSTOP), the change is made and the program goes on: the save comes
// at retrace 80, 0.7 s after. Each time the save is refused and nothing that was there is lost.
struct RunningChange {
  const char* name;
  // Makes the change in dir (the other folder holds what a link points to); false if it failed.
  bool (*change)(const fs::path& dir, const fs::path& other);
  // Before the run: vq.cfg as a link into the other folder, or a plain file.
  bool linked;
  const char* error;
};

void PrintTo(const RunningChange& c, std::ostream* os) {
  *os << c.name;
}

bool RemoveTheFolder(const fs::path& dir, const fs::path&) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  return !ec;
}

bool RemoveTheLinksTarget(const fs::path&, const fs::path& other) {
  return fs::remove(other / "target.cfg");
}

// The target becomes a link back to vq.cfg.
bool MakeTheLinkALoop(const fs::path& dir, const fs::path& other) {
  fs::remove(other / "target.cfg");
  fs::create_symlink(dir / "vq.cfg", other / "target.cfg");
  return true;
}

class SaveAfterChange : public testing::TestWithParam<RunningChange> {};

// Whether the process has stopped (state T in /proc).
bool HasStopped(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

// Waits for a file named name to be put in dir (written whole and renamed into place).
bool AppearedIn(int watch_fd, const std::string& name) {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    pollfd p{watch_fd, POLLIN, 0};
    if (poll(&p, 1, 60'000) != 1) return false;
    const ssize_t n = read(watch_fd, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
      if (event->len > 0 && name == event->name) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

TEST_P(SaveAfterChange, IsRefusedAndLosesNothing) {
  const RunningChange& c = GetParam();
  ScratchDir dumps;  // made first, so that leaving a removed folder goes back to it
  ScratchDir other;
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  if (c.linked) {
    fs::rename(dir.path() / "vq.cfg", other.path() / "target.cfg");
    fs::create_symlink(other.path() / "target.cfg", dir.path() / "vq.cfg");
  }
  const int watch_fd = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch_fd, 0);
  ASSERT_GE(inotify_add_watch(watch_fd, dumps.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);

  bool changed = false;
  const auto change_at_retrace_30 = [&](pid_t pid) {
    if (!AppearedIn(watch_fd, "000030.bin")) return;
    kill(pid, SIGSTOP);
    while (!HasStopped(pid)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    changed = c.change(dir.path(), other.path());
    kill(pid, SIGCONT);
  };
  std::vector<std::string> args = kSaveRun;
  args.insert(args.end(), {"--realtime", "--dump", dumps.path().string()});
  auto run = RunRecorder(dir.path(), args, {}, 60, change_at_retrace_30);
  close(watch_fd);
  // The real clock's report comes after the stop's lines.
  run.err = std::regex_replace(run.err, std::regex("frame intervals: .*\ncpu: .*\n"), "");
  std::map<std::string, std::string> here;
  if (fs::exists(dir.path())) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      here[entry.path().filename().string()] =
          entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : "";
    }
  }

  ASSERT_TRUE(changed) << "the program never reached retrace 30 or the change failed: " << run.err;
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exit_status, 1);
  // A removed folder cannot be named; a link's folder still can.
  const std::string folder = c.linked ? dir.path().string() : "the current folder";
  EXPECT_TRUE(std::regex_match(
      run.err, std::regex(StopPattern(c.error, "RUNVQ", kSaver) + NotePattern("vq.cfg", folder))))
      << "stderr: " << run.err;
  if (c.linked) {
    // The link stays, nothing is written in its place, and nothing is left in either folder.
    EXPECT_EQ(here, (std::map<std::string, std::string>{
                        {"Pal1.Pal", ""},
                        {"logo.gfx", ""},
                        {"vq.cfg", "-> " + (other.path() / "target.cfg").string()}}));
    std::set<std::string> left;
    if (fs::is_symlink(other.path() / "target.cfg")) left.insert("target.cfg");
    EXPECT_EQ(Names(other.path()), left);
  } else {
    EXPECT_FALSE(fs::exists(dir.path()));
  }
}

const RunningChange kRunningChanges[] = {
    {"FolderRemoved", RemoveTheFolder, false, "Path not found"},
    {"LinksTargetRemoved", RemoveTheLinksTarget, true, "Path not found"},
    {"LinkMadeALoop", MakeTheLinkALoop, true, "Path not found"},
};

INSTANTIATE_TEST_SUITE_P(Saving, SaveAfterChange, testing::ValuesIn(kRunningChanges),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
