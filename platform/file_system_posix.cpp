// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer's system calls on POSIX systems: descriptors, stat and rename.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/file_system.h"
#include "platform/temporaries.h"

namespace platform {
namespace {

int Fd(const OsFile& file) {
  return static_cast<int>(file.Handle());
}

FileKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return FileKind::Regular;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  if (S_ISFIFO(st.st_mode)) return FileKind::Fifo;
  if (S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3)) return FileKind::NullDevice;
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return FileKind::Device;
  return FileKind::Other;
}

// A file size limit raises SIGXFSZ, whose default action ends the process mid-write. While a
// file is written the signal is ignored, so that the write fails with EFBIG and the writer can
// say so and remove its temporary file; the inherited disposition is put back after, so that a
// program run in this one's place inherits it unchanged.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() { Ignore(&saved_); }
  ~FileSizeSignalIgnored() {
    // Ignoring it once more drops a SIGXFSZ held pending by an inherited mask that blocks it.
    Ignore(nullptr);
    sigaction(SIGXFSZ, &saved_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  static void Ignore(struct sigaction* old) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, old);
  }
  struct sigaction saved_ {};
};

int WriteLoop(int fd, std::span<const uint8_t> bytes, int64_t offset, bool positioned) {
  FileSizeSignalIgnored no_kill;
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = positioned ? pwrite(fd, data, size, offset) : write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return 0;
}

// Removes the temporary at path when no program holds it: a program killed while it wrote
// leaves its lock behind with nothing holding it. Whether the name is free now.
bool RemoveIfStale(const std::string& path) {
  if (TemporaryRowHeld(path)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // A file the writer made write-only.
  if (fd < 0 && errno == EACCES) {
    fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) return errno == ENOENT;
  const OsFile file(fd);
  struct stat held {};
  struct stat named {};
  // Only a regular file that the lock shows nobody writes, and still the one at the name.
  if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      lstat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
      named.st_ino != held.st_ino) {
    return false;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

int OsFile::Close() {
  if (handle_ == -1) return 0;
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  // After an interrupted close the descriptor is gone all the same on Linux: never retried.
  return close(fd) == 0 || errno == EINTR ? 0 : errno;
}

int OpenForReading(const std::string& path, OsFile& file, FileKind& kind) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  OsFile opened(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) return errno;
  kind = KindOf(st);
  // The open did not wait; the reads of a regular file need no such care.
  if (kind == FileKind::Regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = std::move(opened);
  return 0;
}

int OpenForUpdate(const std::string& path, bool create, OsFile& file) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return errno;
  file = OsFile(fd);
  return 0;
}

int ReadSome(const OsFile& file, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  ssize_t n = 0;
  do {
    n = read(Fd(file), bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  got = static_cast<size_t>(n);
  return 0;
}

int ReadAt(const OsFile& file, int64_t offset, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  while (got < bytes.size()) {
    ssize_t n =
        pread(Fd(file), bytes.data() + got, bytes.size() - got, offset + static_cast<int64_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int WriteAll(const OsFile& file, std::span<const uint8_t> bytes) {
  return WriteLoop(Fd(file), bytes, 0, false);
}

int WriteAllAt(const OsFile& file, int64_t offset, std::span<const uint8_t> bytes) {
  return WriteLoop(Fd(file), bytes, offset, true);
}

int FileSize(const OsFile& file, int64_t& size) {
  struct stat st {};
  if (fstat(Fd(file), &st) != 0) return errno;
  size = st.st_size;
  return 0;
}

int Flush(const OsFile& file) {
  return fsync(Fd(file)) == 0 ? 0 : errno;
}

int Inspect(const std::string& path, PathInfo& info) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  info.kind = KindOf(st);
  info.permissions = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  // access() lets root write a file whose mode forbids it to everyone; a file with no write bit
  // at all was read-only for every program, so it stays so here.
  if ((st.st_mode & 0222) == 0) {
    info.write_refusal = EACCES;
  } else {
    info.write_refusal = access(path.c_str(), W_OK) == 0 ? 0 : errno;
  }
  return 0;
}

bool NameTaken(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder removed while current still answers stat, with no links left.
bool FolderExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int FinalTarget(const std::string& path, std::string& target) {
  if (!IsLink(path)) {
    target = path;
    return 0;
  }
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  target = resolved;
  std::free(resolved);
  return 0;
}

int CreateTemporaryBeside(const std::string& beside, TemporaryFile& temp, StaleSweep sweep) {
  ReleaseTemporary(temp);
  const size_t name_start = beside.find_last_of('/') + 1;  // npos + 1 is 0
  const std::string folder = beside.substr(0, name_start);
  const long name_max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  const std::string_view name = std::string_view(beside).substr(name_start);
  bool made = false;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    const std::string path =
        folder + TemporaryName(name, slot, name_max > 0 ? static_cast<size_t>(name_max) : NAME_MAX);
    if (made) {
      if (sweep == StaleSweep::InTheWay) break;
      RemoveIfStale(path);
      continue;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Close-on-exec, so that a program run in this one's place inherits no file; never
      // through a link that someone put at the name.
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno != EEXIST) return errno;
        if (!RemoveIfStale(path)) break;  // another program's: the next slot
        continue;
      }
      OsFile file(fd);
      // The lock is held by an opening of its own, which stays open after the file is closed
      // for its commit, until its name has gone. (Not a duplicate: where the system reopens for
      // one, O_EXCL would refuse it.)
      const int claim_fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (claim_fd < 0) {
        if (errno == ENOENT) continue;  // removed already by another program's clean-up
        const int err = errno;
        unlink(path.c_str());
        return err;
      }
      OsFile claim(claim_fd);
      // A clean-up that took the file for stale before the lock removes it while holding the
      // lock: once the lock is ours, a file that has lost its name, or whose name is another
      // file's now, is given up. A file system without locks holds none (nothing is then taken
      // for stale either).
      while (flock(claim_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      struct stat written {};
      struct stat claimed {};
      if (fstat(fd, &written) != 0 || fstat(claim_fd, &claimed) != 0) return errno;
      if (written.st_nlink == 0 || written.st_ino != claimed.st_ino ||
          written.st_dev != claimed.st_dev) {
        continue;
      }
      temp.file = std::move(file);
      temp.claim = std::move(claim);
      temp.path = path;
      temp.row = HoldTemporaryRow(path);
      made = true;
      break;
    }
  }
  return made ? 0 : EEXIST;
}

void RemoveHeldTemporaries() {
  ForEachHeldTemporary([](const char* path) { unlink(path); });
}

int CreateExclusive(const std::string& path, OsFile& file) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  file = OsFile(fd);
  return 0;
}

int SetPermissions(const OsFile& file, uint32_t permissions) {
  return fchmod(Fd(file), static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
}

int SetOwner(const OsFile& file, uint32_t owner, uint32_t group) {
  const uid_t uid = owner == kSameOwner ? static_cast<uid_t>(-1) : static_cast<uid_t>(owner);
  return fchown(Fd(file), uid, static_cast<gid_t>(group)) == 0 ? 0 : errno;
}

uint32_t NewFilePermissions() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int ReplaceWith(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int LinkNewName(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  // The file has its own name: the temporary one goes (a failure leaves only a second name).
  unlink(from.c_str());
  return 0;
}

int Remove(const std::string& path) {
  return unlink(path.c_str()) == 0 ? 0 : errno;
}

int MakeFolder(const std::string& path, FolderMode mode) {
  return mkdir(path.c_str(), mode == FolderMode::Private ? 0700 : 0777) == 0 ? 0 : errno;
}

int RemoveEmptyFolder(const std::string& path) {
  return rmdir(path.c_str()) == 0 ? 0 : errno;
}

std::string CurrentFolder() {
  char folder[PATH_MAX];
  return getcwd(folder, sizeof folder) != nullptr ? folder : "";
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::string here = CurrentFolder();
  if (here.empty()) return path;
  return here.back() == '/' ? here + path : here + "/" + path;
}

int EnterFolder(const std::string& path) {
  return chdir(path.c_str()) == 0 ? 0 : errno;
}

// Every name but "" is a name of its own here; "." and ".." are the folders they always are.
NameTrouble TroubleWithName(std::string_view) {
  return NameTrouble::None;
}

std::string PathForDisplay(std::string_view path) {
  return std::string(path);
}

}  // namespace platform
