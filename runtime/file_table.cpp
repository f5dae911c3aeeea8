// File slots over POSIX descriptors, with the runtime's error texts for what the system refuses.
#include "runtime/file_table.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
  std::vector<uint8_t> text;  // ReadText: the whole file, read at open
  size_t text_pos = 0;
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

void DropSlot(Slot& s) {
  if (s.fd >= 0) close(s.fd);
  if (!s.temp_name.empty()) unlink(s.temp_name.c_str());
  s = Slot{};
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
    err = errno == ENOENT ? ENOTDIR
                          : errno;  // the link leads nowhere: a path, not a file, is missing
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
      int fd = open(s.name.c_str(), O_RDONLY | O_CLOEXEC);
      // A folder opens for reading on POSIX but is no text file.
      struct stat st {};
      if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        fd = -1;
        errno = EISDIR;
      }
      if (fd < 0) FailOpen(s, Refusal(errno, s.name), module, where);
      std::array<uint8_t, 4096> chunk{};
      for (;;) {
        ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        s.text.insert(s.text.end(), chunk.begin(), chunk.begin() + n);
      }
      close(fd);
      break;
    }
    case FileMode::WriteText:
      OpenWriteText(s, module, where);
      break;
    case FileMode::Binary: {
      int flags = O_RDWR | O_CLOEXEC | (if_missing == IfMissing::Create ? O_CREAT : 0);
      int fd = open(s.name.c_str(), flags, 0666);
      // Reading a read-only file, or one on a read-only file system, is fine.
      if (fd < 0 && (errno == EACCES || errno == EROFS) && if_missing == IfMissing::Fail) {
        fd = open(s.name.c_str(), O_RDONLY | O_CLOEXEC);
      }
      if (fd < 0) FailOpen(s, Refusal(errno, s.name), module, where);
      s.fd = fd;
      break;
    }
  }
  s.open = true;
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

int ReadChar(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (s.text_pos >= s.text.size()) return -1;
  return s.text[s.text_pos++];
}

int PeekChar(int16_t slot, Module module, runtime::SourcePlace where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (s.text_pos >= s.text.size()) return -1;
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
