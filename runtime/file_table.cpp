// SPDX-License-Identifier: GPL-2.0-or-later
// File slots over POSIX descriptors, with the runtime's error texts for what the system refuses.
#include "runtime/file_table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "runtime/system_errors.h"

namespace runtime {
namespace {

struct Slot {
  bool open = false;
  FileMode mode = FileMode::ReadText;
  int fd = -1;
  std::string name;           // the name the program opened
  std::string target;         // WriteText: the file replaced, the final target when name is a link
  std::string temp_name;      // WriteText: the file being written beside the target
  std::vector<uint8_t> text;  // ReadText: the chunk read last
  size_t text_pos = 0;        // ReadText: the next byte's place in text
  int64_t text_read = 0;      // ReadText: bytes of the file read so far
  bool text_ended = false;    // ReadText: the file's end (or a failed read) was met
};

std::array<Slot, kMaxFileSlots + 1>& Slots() {
  static std::array<Slot, kMaxFileSlots + 1> slots;
  return slots;
}

Slot& CheckedSlot(int16_t slot, Module module, runtime::SourcePlace where) {
  if (slot < 1 || slot > kMaxFileSlots) ErrorStop(RunError::IllegalFunctionCall, module, where);
  return Slots()[static_cast<size_t>(slot)];
}

Slot& OpenSlot(int16_t slot, FileMode mode, Module module, runtime::SourcePlace where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (!s.open || s.mode != mode) ErrorStop(RunError::BadFileMode, module, where);
  return s;
}

std::string DirectoryOf(const std::string& name) {
  auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// A folder removed while current still answers stat, with no links left.
bool DirectoryExists(const std::string& dir) {
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_nlink > 0;
}

// The system's refusal of an operation on name, in the runtime's words.
RunError Refusal(int err, const std::string& name) {
  if (err == ENOENT && !DirectoryExists(DirectoryOf(name))) return RunError::PathNotFound;
  return ErrorForErrno(err);
}

// A file size limit raises SIGXFSZ, whose default action ends the process mid-save. While a
// file is written the signal is ignored, so that the write fails with EFBIG and the save can stop
// with "Disk full" and remove its temporary file; the inherited disposition is put back after,
// so that a program run in this one's place inherits it unchanged.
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

bool WriteAll(int fd, const uint8_t* data, size_t size, int64_t offset, bool positioned) {
  FileSizeSignalIgnored no_kill;
  while (size > 0) {
    ssize_t n = positioned ? pwrite(fd, data, size, offset) : write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

CommitHook& TheCommitHook() {
  static CommitHook hook;
  return hook;
}

void DropSlot(Slot& s) {
  if (s.fd >= 0) close(s.fd);
  if (!s.temp_name.empty()) unlink(s.temp_name.c_str());
  s = Slot{};
}

// Opens a file for reading only, so that an immutable or append-only file reads like any other.
// Only a regular file (or a link to one) is read; a FIFO would block the open until a writer
// came, a device could give bytes without end, so both are refused without waiting: the open
// does not block and the type is checked on the descriptor. /dev/null reads as an empty file.
// Returns the descriptor, or -1 with the error stop's reason in error.
int OpenForReading(const std::string& name, RunError& error) {
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Refusal(errno, name);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = Refusal(errno, name);
  } else if (S_ISDIR(st.st_mode)) {
    error = ErrorForErrno(EISDIR);  // opens for reading on POSIX, but is no file
  } else if (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3))) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  } else {
    error = RunError::BadFileMode;
  }
  close(fd);
  return -1;
}

[[noreturn]] void FailOpen(Slot& s, RunError e, Module module, runtime::SourcePlace where) {
  DropSlot(s);
  ErrorStop(e, module, where);
}

// The file a replacement goes to: the name itself, or, when it is a symbolic link (as dotfile
// managers make), the link's final target, so that the link stays and the settings go where it
// points. A dangling link or a loop is refused: there is no file to replace.
bool ReplacementTarget(const std::string& name, std::string& target, int& err) {
  struct stat link {};
  if (lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    target = name;
    return true;
  }
  char* resolved = realpath(name.c_str(), nullptr);
  if (resolved == nullptr) {
    // A link that leads nowhere: a path, not a file, is missing.
    err = errno == ENOENT ? ENOTDIR : errno;
    return false;
  }
  target = resolved;
  std::free(resolved);
  return true;
}

void OpenWriteText(Slot& s, Module module, runtime::SourcePlace where) {
  int err = 0;
  if (!ReplacementTarget(s.name, s.target, err)) FailOpen(s, Refusal(err, s.name), module, where);
  // A read-only file stays protected although the rename alone would replace it; a file with no
  // write bit at all is read-only also for root, as a read-only file was for every program.
  struct stat old {};
  bool exists = stat(s.target.c_str(), &old) == 0;
  if (exists && (access(s.target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)) {
    RunError e = (old.st_mode & 0222) == 0 ? RunError::PermissionDenied : Refusal(errno, s.target);
    FailOpen(s, e, module, where);
  }
  std::string temp = s.target + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  // Close-on-exec, so that the game run in place of this program inherits no file.
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) FailOpen(s, Refusal(errno, s.target), module, where);
  s.fd = fd;
  s.temp_name = pattern.data();
  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // The new file must not quietly change the old one's mode (a file system without modes
  // refuses): the save stops instead, the old file as it was.
  if (fchmod(fd, mode) != 0) FailOpen(s, Refusal(errno, s.target), module, where);
}

}  // namespace

int16_t FreeFile(Module module, runtime::SourcePlace where) {
  for (int16_t slot = 1; slot <= kMaxFileSlots; ++slot) {
    if (!Slots()[static_cast<size_t>(slot)].open) return slot;
  }
  ErrorStop(RunError::IllegalFunctionCall, module, where);
}

bool IsOpen(int16_t slot) {
  return slot >= 1 && slot <= kMaxFileSlots && Slots()[static_cast<size_t>(slot)].open;
}

void OpenFile(int16_t slot, std::string_view name, FileMode mode, Module module,
              IfMissing if_missing, runtime::SourcePlace where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (s.open) ErrorStop(RunError::FileAlreadyOpen, module, where);
  Slot fresh;
  fresh.mode = mode;
  fresh.name = std::string(name);
  s = std::move(fresh);
  switch (mode) {
    case FileMode::ReadText: {
      RunError e{};
      s.fd = OpenForReading(s.name, e);
      if (s.fd < 0) FailOpen(s, e, module, where);
      break;
    }
    case FileMode::WriteText:
      OpenWriteText(s, module, where);
      break;
    case FileMode::Binary: {
      if (if_missing == IfMissing::Fail) {
        RunError e{};
        s.fd = OpenForReading(s.name, e);
        if (s.fd < 0) FailOpen(s, e, module, where);
        break;
      }
      int fd = open(s.name.c_str(), O_RDWR | O_CLOEXEC | O_CREAT, 0666);
      if (fd < 0) FailOpen(s, Refusal(errno, s.name), module, where);
      s.fd = fd;
      break;
    }
  }
  s.open = true;
}

void SetCommitHook(CommitHook hook) {
  TheCommitHook() = std::move(hook);
}

void CloseFile(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (!s.open) return;  // closing a closed slot is harmless, as it was
  if (s.mode == FileMode::WriteText) {
    bool ok = fsync(s.fd) == 0;
    int err = ok ? 0 : errno;
    if (close(s.fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    s.fd = -1;
    if (!ok) {
      DropSlot(s);
      ErrorStop(ErrorForErrno(err), module, where);
    }
    if (const CommitHook& hook = TheCommitHook()) {
      if (int stored = hook(s.temp_name, s.target); stored != 0) {
        DropSlot(s);
        ErrorStop(ErrorForErrno(stored), module, where);
      }
    }
    if (rename(s.temp_name.c_str(), s.target.c_str()) != 0) {
      RunError e = Refusal(errno, s.target);
      DropSlot(s);
      ErrorStop(e, module, where);
    }
    s.temp_name.clear();
  }
  DropSlot(s);
}

void CloseAllFiles(Module module, runtime::SourcePlace where) {
  for (int16_t slot = 1; slot <= kMaxFileSlots; ++slot) {
    if (IsOpen(slot)) CloseFile(slot, module, where);
  }
}

void AbandonAllFiles() {
  for (Slot& s : Slots()) {
    if (s.open || s.fd >= 0 || !s.temp_name.empty()) DropSlot(s);
  }
}

namespace {

// Text is read a chunk at a time, as the reader asks for it, and never past kMaxTextBytes: a
// reader needs little of a file, and a huge or sparse one must not be read whole.
constexpr size_t kTextChunkBytes = 4096;

bool HasTextByte(Slot& s, Module module, runtime::SourcePlace where) {
  if (s.text_pos < s.text.size()) return true;
  if (s.text_ended) return false;
  if (s.text_read >= kMaxTextBytes) ErrorStop(RunError::OutOfMemory, module, where);
  s.text.resize(kTextChunkBytes);
  s.text_pos = 0;
  ssize_t n = 0;
  do {
    n = read(s.fd, s.text.data(), s.text.size());
  } while (n < 0 && errno == EINTR);
  s.text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  s.text_ended = n <= 0;
  s.text_read += n > 0 ? n : 0;
  return n > 0;
}

}  // namespace

int ReadChar(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (!HasTextByte(s, module, where)) return -1;
  return s.text[s.text_pos++];
}

int PeekChar(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (!HasTextByte(s, module, where)) return -1;
  return s.text[s.text_pos];
}

void WriteText(int16_t slot, std::string_view text, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::WriteText, module, where);
  if (!WriteAll(s.fd, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0, false)) {
    RunError e = ErrorForErrno(errno);
    DropSlot(s);
    ErrorStop(e, module, where);
  }
}

size_t ReadBytesAvailable(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
                          runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        pread(s.fd, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

void ReadBytes(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
               runtime::SourcePlace where) {
  size_t done = ReadBytesAvailable(slot, offset, bytes, module, where);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), uint8_t{0});
}

void WriteBytes(int16_t slot, int64_t offset, std::span<const uint8_t> bytes, Module module,
                runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  if (!WriteAll(s.fd, bytes.data(), bytes.size(), offset, true)) {
    RunError e = ErrorForErrno(errno);
    ErrorStop(e, module, where);
  }
}

int64_t FileLength(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  struct stat st {};
  if (fstat(s.fd, &st) != 0) ErrorStop(RunError::IllegalFunctionCall, module, where);
  return st.st_size;
}

}  // namespace runtime
