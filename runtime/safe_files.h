// SPDX-License-Identifier: GPL-2.0-or-later
// The one file layer every program reads and writes its files through: bounded reads of regular
// files that never wait, replacements that leave the old file whole until the new one is, and
// new files that never take an existing name. Its messages name paths made safe to show.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "runtime/error_stop.h"
#include "runtime/safe_text.h"

namespace runtime {

enum class FileProblem : uint8_t {
  None,
  Refused,        // the system refused: err holds its errno value
  FolderMissing,  // the folder the file is in (or was to be in) is not there
  DanglingLink,   // a link whose chain leads to nothing
  Folder,         // a folder stands where a file was wanted
  NotRegular,     // a FIFO, a device or a socket stands there: kind says which
  TooLarge,       // more than limit bytes
  Exists,         // a new file's name is taken
  BadName,        // a name the system would not keep as given: trouble says why
};

struct FileError {
  FileProblem problem = FileProblem::None;
  int err = 0;
  platform::FileKind kind = platform::FileKind::Regular;
  int64_t limit = 0;
  platform::NameTrouble trouble = platform::NameTrouble::None;

  bool Failed() const { return problem != FileProblem::None; }
};

// The error for errno err on path: ENOENT in a folder that is not there is FolderMissing.
FileError SystemRefusal(int err, const std::string& path);
// Words for a message: "No space left on device", "a FIFO, not a regular file", ...
std::string Reason(const FileError& error);
// "cannot read PATH: REASON" and "cannot write PATH: REASON", PATH made safe to show.
std::string CannotRead(const std::string& path, const FileError& error);
std::string CannotWrite(const std::string& path, const FileError& error);
// The nearest of the runtime's messages, for the error stop.
RunError AsRunError(const FileError& error);

// "" when the system keeps every part of path as the name given (a path named by the user, all of
// whose folders may be made), else why it does not, in the words of Reason.
std::string NameProblem(std::string_view path);

// Opens path for reading only, without waiting for anything: a regular file, or /dev/null (which
// reads as an empty file); a folder, a FIFO or another device is refused.
FileError OpenForReading(const std::string& path, platform::OsFile& file);
// The whole of such a file, refused as TooLarge past max_bytes (found by reading one byte more,
// so that a huge file costs no more than that).
FileError ReadWholeFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// Up to max_bytes from the start of such a file; a longer file is no error.
FileError ReadFileStart(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

enum class WriteMode : uint8_t {
  // The file at the name, or at the end of its chain of links, is replaced in one step; its
  // permissions stay (a new file gets 0666 less the umask), and its owner and group where this
  // process may give them (as root, always). Only a regular file is replaced.
  Replace,
  // A file of a new name: refused (Exists) when anything has the name.
  CreateNew,
};

// Whether the new file is on the device before it takes its place. A file that replaces a
// user's (settings, sheets, palettes) is; a stream of many outputs that a crash of the machine
// loses anyway (the recorder's frames) need not be, which spares a device write per file.
enum class Durability : uint8_t { Flushed, Buffered };

// Before the new file takes its place, the browser's host stores it: given the written file and
// the name it is to take, it returns 0 or the errno of the failure, which drops the new file.
using CommitHook = std::function<int(const std::string& written, const std::string& target)>;

// A file written beside its target and put in place whole. Until Commit succeeds nothing at the
// target changes; a failure at any step removes what was written, and so do a crash and a
// second stop signal. Temporaries of the target's that a killed program left are removed at
// Begin.
class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter() { Abandon(); }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  FileError Begin(const std::string& path, WriteMode mode,
                  Durability durability = Durability::Flushed);
  // The first failure stays: later writes and the commit return it.
  FileError Write(std::span<const uint8_t> bytes);
  FileError Write(std::string_view text);
  FileError Commit(const CommitHook& before_rename = {});
  // Drops what was written; the target stays as it was.
  void Abandon();

  bool IsOpen() const { return temp_.file.IsOpen(); }
  // The failure that stopped the writer, if any.
  const FileError& Failure() const { return failure_; }
  // The file that Commit replaces or makes.
  const std::string& Target() const { return target_; }

 private:
  FileError Fail(FileError error);

  WriteMode mode_ = WriteMode::Replace;
  Durability durability_ = Durability::Flushed;
  std::string target_;
  platform::TemporaryFile temp_;
  FileError failure_;
};

// Makes the folder path and each missing folder above it, private to the user: for the per-user
// folders. Returns "" or "cannot make the folder NAME: REASON" in the layer's words, the same on
// every system: a file that stands where a folder should is "a part of the path is not a folder".
std::string MakeFolders(const std::string& path);

// The folders a program makes for its outputs (the recorder's frames, gfxtool's sprites): made
// as MakeFolders makes them, but 0777 less the umask, as the files written into them are, and
// remembered, so that a run that fails takes away those it made and left empty.
class OutputFolders {
 public:
  std::string Make(const std::string& path);
  // Removes each folder made that is empty, the deepest first; the others stay.
  void RemoveEmpty();

 private:
  std::vector<std::string> made_;
};

// The whole of bytes as path, in one of the two ways.
FileError WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                         WriteMode mode = WriteMode::Replace,
                         Durability durability = Durability::Flushed);

}  // namespace runtime
