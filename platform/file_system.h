// SPDX-License-Identifier: GPL-2.0-or-later
// What the file layer asks of the operating system. Each call returns 0 or the errno value of
// the system's refusal (a side for another system maps its own codes to these), so that one
// table turns every refusal into words.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class FileKind : uint8_t { Regular, Folder, Fifo, NullDevice, Device, Other };

// An open file, closed when it goes.
class OsFile {
 public:
  OsFile() = default;
  explicit OsFile(intptr_t handle) : handle_(handle) {}
  ~OsFile();
  OsFile(OsFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  bool IsOpen() const { return handle_ != -1; }
  intptr_t Handle() const { return handle_; }
  // 0 or the refusal; the file is closed either way.
  int Close();

 private:
  intptr_t handle_ = -1;
};

struct PathInfo {
  FileKind kind = FileKind::Regular;
  uint32_t permissions = 0;  // the mode's permission bits
  // 0 when this process may write it, else the refusal (EACCES too for a file with no write bit
  // at all, which stays read-only even for a process that permissions do not bind)
  int write_refusal = 0;
  // The owner and group on systems that have them (0 on the others).
  uint32_t owner = 0;
  uint32_t group = 0;
};

// For reading only, close-on-exec, never waiting: a FIFO without a writer or a device opens at
// once. kind is that of the file opened (through its links).
int OpenForReading(const std::string& path, OsFile& file, FileKind& kind);
// For reading and writing bytes in place; create makes a missing file (0666 less the umask).
int OpenForUpdate(const std::string& path, bool create, OsFile& file);

// One read from the current place: got is 0 at the end. An interrupted read is retried.
int ReadSome(const OsFile& file, std::span<uint8_t> bytes, size_t& got);
// As many bytes from offset as the file holds, up to bytes.size().
int ReadAt(const OsFile& file, int64_t offset, std::span<uint8_t> bytes, size_t& got);
// Every byte, or the refusal. A file size limit is EFBIG, never a signal that ends the process.
int WriteAll(const OsFile& file, std::span<const uint8_t> bytes);
int WriteAllAt(const OsFile& file, int64_t offset, std::span<const uint8_t> bytes);
int FileSize(const OsFile& file, int64_t& size);
// Everything written so far, onto the device.
int Flush(const OsFile& file);

// What is at path, through its links: ENOENT when nothing is.
int Inspect(const std::string& path, PathInfo& info);
// Whether anything at all, a dangling link included, has this name.
bool NameTaken(const std::string& path);
bool IsLink(const std::string& path);
bool FolderExists(const std::string& path);
// Whether both names lead to one file (through links, hard links included).
bool SameFile(const std::string& a, const std::string& b);
// The file that path's chain of links ends in, as an absolute name; ENOENT when the chain leads
// nowhere, ELOOP when it goes round. A name that is no link is its own target.
int FinalTarget(const std::string& path, std::string& target);

// A file written beside the file it is to become, under a hidden name made from that file's
// (".NAME.runvq-tmpN", as long as NAME only where the system takes no longer name).
struct TemporaryFile {
  OsFile file;   // written through; closed before the file takes its place
  OsFile claim;  // held until the temporary's name has gone: tells every program it is in use
  std::string path;
  int row = -1;  // in the table that RemoveHeldTemporaries empties
};

// A new private file beside beside, held. The temporaries of beside's name that no program
// holds (left by a program killed while it wrote) are removed first: the one in the way of the
// slot taken always, the others after it too with EverySlot (InTheWay, for a stream of many
// files, spares each file the look at the other slots).
enum class StaleSweep : uint8_t { EverySlot, InTheWay };
int CreateTemporaryBeside(const std::string& beside, TemporaryFile& temp,
                          StaleSweep sweep = StaleSweep::EverySlot);
// The temporary has taken its place or was removed: it is no longer held.
void ReleaseTemporary(TemporaryFile& temp);
// Removes every temporary this process holds, for a process about to die by a signal: only
// async-signal-safe calls.
void RemoveHeldTemporaries();
// A new file at path, refused (EEXIST) when anything is there, a link included.
int CreateExclusive(const std::string& path, OsFile& file);
int SetPermissions(const OsFile& file, uint32_t permissions);
// Gives the file this owner and group, or keeps its owner where owner is kSameOwner. On a system
// without owners, 0 at once.
constexpr uint32_t kSameOwner = 0xFFFFFFFFu;
int SetOwner(const OsFile& file, uint32_t owner, uint32_t group);
// What a new file's permissions are: 0666 less the umask.
uint32_t NewFilePermissions();

// Puts from in to's place in one step (to's old file goes). Where another program may hold a
// file so that it cannot be replaced (Windows), that is waited out for about two seconds, then
// refused as ETXTBSY.
int ReplaceWith(const std::string& from, const std::string& to);
// Gives from's file the name to in place of from; EEXIST when to is taken (from then stays).
int LinkNewName(const std::string& from, const std::string& to);
int Remove(const std::string& path);
enum class FolderMode : uint8_t {
  Private,  // the user's own (0700): the per-user folders
  Output,   // 0777 less the umask, as the files a program writes into it
};
int MakeFolder(const std::string& path, FolderMode mode);
// Removes the folder if it is empty; ENOTEMPTY (or EEXIST) when it is not.
int RemoveEmptyFolder(const std::string& path);

// The current folder's name, empty when it cannot be told (it was removed).
std::string CurrentFolder();
// path named from the current folder when it is relative, as the system would take it; path as
// it is when it is empty or the current folder cannot be told.
std::string AbsolutePath(const std::string& path);
// Makes path the current folder; 0 or the errno value of the refusal.
int EnterFolder(const std::string& path);

// What this system would make of one part of a path other than the file or folder of that name.
enum class NameTrouble : uint8_t {
  None,
  Device,        // a device's name (Windows: CON, NUL, COM1, ... with any extension)
  TrailingDrop,  // a dot or a space at its end, which the system drops (Windows)
  Character,     // a character the system refuses in a name, or reads as a stream's (Windows)
};
NameTrouble TroubleWithName(std::string_view part);

// A path of the program's (whose folders are divided by '/') spelt as this system's users write
// it, for a message: with backslashes on Windows. The file layer keeps the program's spelling.
std::string PathForDisplay(std::string_view path);

}  // namespace platform
