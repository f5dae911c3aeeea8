// Saving the settings through the real program when the system refuses: a file size limit, a
// full disk, a read-only file, folder or file system, a folder that is gone. Each time the old
// vq.cfg stays as it was, no temporary file is left, and the error stop names the refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_recorder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using recorder_child::NotePattern;
using recorder_child::RunRecorder;
using recorder_child::Snapshot;
using recorder_child::StopPattern;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;
// Where the save's operations stand: a stop with this segment is not one of start-up's.
constexpr const char* kSaver = "settings_file.cpp";

// Stars 500 is clamped to 200 by the Options screen, so a save shows in the file.
const std::string kOldSettings = " 500 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";
const std::string kSavedSettings = " 200 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n";

// Down twice to "Options", Enter, then Esc once the frame is at rest there (40 frames of glide).
const std::vector<std::string> kSaveRun = {"--key",   "2:down", "--key",  "2:down",   "--key",
                                           "2:enter", "--key",  "80:esc", "--frames", "120"};

void WriteStartUpFiles(const fs::path& dir) {
  WriteFile(dir / "vq.cfg", kOldSettings);
  // Two 1 x 1 sprites.
  WriteFile(dir / "logo.gfx",
            std::string("\xFD\0\0\0\0\x0C\0\x08\0\x01\0\x05\0\x08\0\x01\0\x06\0", 19));
  WriteFile(dir / "Pal1.Pal", std::string(768, '\x20'));
}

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

bool LimitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);  // kept across the exec, so the write fails instead of killing
  rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

struct Fault {
  const char* name;
  // Before the run, in the test: makes the fault; returns why it cannot be made here, or "".
  std::string (*prepare)(const fs::path& dir);
  // In the child, before the exec.
  bool (*in_child)();
  const char* error;  // nullptr: nothing refuses, the save goes through
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.name;
}

std::string Nothing(const fs::path&) {
  return "";
}
bool NoChange() {
  return true;
}

std::string ReadOnlyFile(const fs::path& dir) {
  fs::permissions(dir / "vq.cfg", fs::perms(0444));
  return OwnToNobody(dir) ? "" : "cannot hand the folder to an unprivileged user";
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

// A 64 KiB memory file system over the folder, filled up to its last block.
std::string FullDisk(const fs::path& dir) {
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return "mounting a tmpfs is not permitted here";
  }
  WriteStartUpFiles(dir);
  int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return "cannot make the filler file";
  std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  const bool full = errno == ENOSPC;
  close(fd);
  return full ? "" : "the tmpfs did not fill up";
}

bool NoFileOverZeroBytes() {
  return LimitFileSize(0);
}
bool NoFileOverTenBytes() {
  return LimitFileSize(10);
}

class SaveFault : public testing::TestWithParam<Fault> {};

TEST_P(SaveFault, KeepsTheOldFileAndLeavesNothingBehind) {
  const Fault& f = GetParam();
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  const std::string why_not = f.prepare(dir.path());
  if (!why_not.empty()) {
    umount2(dir.path().c_str(), MNT_DETACH);
    GTEST_SKIP() << why_not;
  }
  auto expected = Snapshot(dir.path());

  const auto run = RunRecorder(dir.path(), kSaveRun, f.in_child);
  const auto after = Snapshot(dir.path());
  umount2(dir.path().c_str(), MNT_DETACH);  // the mounted cases; harmless for the others
  fs::permissions(dir.path(), fs::perms(0755));

  ASSERT_FALSE(run.setup_failed) << "the child could not set the fault up";
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0) << run.err;
  if (f.error == nullptr) {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    expected["vq.cfg"] = kSavedSettings;
  } else {
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex(StopPattern(f.error, "RUNVQ", kSaver) +
                                                     NotePattern("vq.cfg", dir.path().string()))))
        << "stderr: " << run.err;
  }
  EXPECT_EQ(after, expected);
}

const Fault kFaults[] = {
    // The same keys with nothing in the way: the save reaches the file.
    {"NothingRefuses", Nothing, NoChange, nullptr},
    {"FileSizeLimitZero", Nothing, NoFileOverZeroBytes, "Disk full"},
    // The second line is cut short at the limit.
    {"FileSizeLimitTenBytes", Nothing, NoFileOverTenBytes, "Disk full"},
    {"DiskFull", FullDisk, NoChange, "Disk full"},
    {"ReadOnlyFile", ReadOnlyFile, BecomeNobody, "Permission denied"},
    {"ReadOnlyFolder", ReadOnlyFolder, BecomeNobody, "Permission denied"},
    {"ReadOnlyFileSystem", ReadOnlyMount, NoChange, "Permission denied"},
};

INSTANTIATE_TEST_SUITE_P(Saving, SaveFault, testing::ValuesIn(kFaults),
                         [](const auto& p) { return std::string(p.param.name); });

// The folder is removed while the program runs, after start-up has read it. The recorder's
// dump of retrace 30 goes into a FIFO, which holds the program there until the folder is gone.
TEST(SaveFaultFolderGone, IsPathNotFound) {
  ScratchDir dumps;  // made first, so that leaving the removed folder goes back to it
  ScratchDir dir;
  WriteStartUpFiles(dir.path());
  ASSERT_EQ(mkfifo((dumps.path() / "000030.bin").c_str(), 0600), 0);

  bool removed = false;
  std::thread remover([&] {
    int fd = open((dumps.path() / "000030.bin").c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 60'000) == 1 && (p.revents & POLLIN) != 0) {
      std::error_code ec;
      fs::remove_all(dir.path(), ec);
      removed = !ec;
      char buf[4096];
      for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) continue;
        if (n == 0) break;
        if (errno == EAGAIN) {
          poll(&p, 1, 60'000);
          continue;
        }
        if (errno != EINTR) break;
      }
    }
    close(fd);
  });
  std::vector<std::string> args = kSaveRun;
  args.insert(args.end(), {"--dump", dumps.path().string()});
  const auto run = RunRecorder(dir.path(), args);
  remover.join();

  ASSERT_TRUE(removed) << "the program never reached retrace 30: " << run.err;
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.signal, 0) << run.err;
  EXPECT_EQ(run.exit_status, 1);
  // The folder is gone, so the note cannot name it.
  EXPECT_TRUE(std::regex_match(run.err, std::regex(StopPattern("Path not found", "RUNVQ", kSaver) +
                                                   NotePattern("vq.cfg", "the current folder"))))
      << "stderr: " << run.err;
  EXPECT_FALSE(fs::exists(dir.path()));
}

}  // namespace
