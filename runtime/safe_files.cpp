// SPDX-License-Identifier: GPL-2.0-or-later
// Reads, replacements and new files over the platform's calls, with the layer's refusals.
#include "runtime/safe_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/utf8_path.h"
#include "runtime/system_errors.h"

namespace runtime {
namespace {

using platform::FileKind;

// What divides a path's parts: '/' everywhere, '\\' on Windows too, where no name holds one.
constexpr std::string_view kSeparators = "/\\";

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileError Problem(FileProblem problem) {
  FileError e;
  e.problem = problem;
  return e;
}

FileError NotAFile(FileKind kind) {
  if (kind == FileKind::Folder) return Problem(FileProblem::Folder);
  FileError e = Problem(FileProblem::NotRegular);
  e.kind = kind;
  return e;
}

FileError BadName(platform::NameTrouble trouble) {
  FileError e = Problem(FileProblem::BadName);
  e.trouble = trouble;
  return e;
}

// A path without the drive it may begin with ("C:" or \\?\C: on Windows), whose colon and
// question mark are no name's.
std::string_view AfterDrive(std::string_view path) {
  if (path.starts_with("\\\\?\\")) path.remove_prefix(4);
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? path.substr(2) : path;
}

// The last part of a path, either separator dividing it (Windows takes both).
std::string_view LastPart(std::string_view path) {
  path = AfterDrive(path);
  const size_t cut = path.find_last_of(kSeparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string NameProblem(std::string_view path) {
  path = AfterDrive(path);
  while (!path.empty()) {
    const size_t cut = path.find_first_of(kSeparators);
    const std::string_view part = path.substr(0, cut);
    if (const platform::NameTrouble trouble = platform::TroubleWithName(part);
        trouble != platform::NameTrouble::None) {
      return Reason(BadName(trouble));
    }
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return {};
}

FileError SystemRefusal(int err, const std::string& path) {
  if (err == ENOENT && !platform::FolderExists(FolderOf(path))) {
    return Problem(FileProblem::FolderMissing);
  }
  FileError e = Problem(FileProblem::Refused);
  e.err = err;
  return e;
}

std::string Reason(const FileError& error) {
  switch (error.problem) {
    case FileProblem::None:
      return "no error";
    case FileProblem::Refused:
      return ReasonForErrno(error.err);
    case FileProblem::FolderMissing:
      return "its folder does not exist";
    case FileProblem::DanglingLink:
      return "it is a link to a file that does not exist";
    case FileProblem::Folder:
      return ReasonForErrno(EISDIR);
    case FileProblem::NotRegular:
      switch (error.kind) {
        case FileKind::Fifo:
          return "it is a FIFO, not a regular file";
        case FileKind::Device:
        case FileKind::NullDevice:
          return "it is a device, not a regular file";
        default:
          return "it is not a regular file";
      }
    case FileProblem::TooLarge:
      return "more than " + std::to_string(error.limit) + " bytes, too large";
    case FileProblem::Exists:
      return "a file of that name is already there";
    case FileProblem::BadName:
      if (error.trouble == platform::NameTrouble::Device) {
        return "Windows keeps that name for a device, whatever its extension (CON, PRN, AUX, "
               "NUL, COM1 to COM9, LPT1 to LPT9)";
      }
      if (error.trouble == platform::NameTrouble::Character) {
        return "Windows allows none of < > : \" | ? * or a control character in a name";
      }
      return "Windows drops a dot or a space at the end of a name, so the file would take "
             "another one";
  }
  return "no error";
}

std::string CannotRead(const std::string& path, const FileError& error) {
  return "cannot read " + SafePath(path) + ": " + Reason(error);
}

std::string CannotWrite(const std::string& path, const FileError& error) {
  return "cannot write " + SafePath(path) + ": " + Reason(error);
}

RunError AsRunError(const FileError& error) {
  switch (error.problem) {
    case FileProblem::Refused:
      return ErrorForErrno(error.err);
    case FileProblem::FolderMissing:
    case FileProblem::DanglingLink:
    case FileProblem::BadName:  // as a name too long for the system
      return RunError::PathNotFound;
    case FileProblem::Folder:
      return ErrorForErrno(EISDIR);
    case FileProblem::NotRegular:
      return RunError::BadFileMode;
    case FileProblem::TooLarge:
      return RunError::OutOfMemory;
    case FileProblem::Exists:
    case FileProblem::None:
      break;
  }
  return RunError::PermissionDenied;
}

FileError OpenForReading(const std::string& path, platform::OsFile& file) {
  FileKind kind{};
  platform::OsFile opened;
  if (int err = platform::OpenForReading(path, opened, kind); err != 0) {
    return SystemRefusal(err, path);
  }
  if (kind != FileKind::Regular && kind != FileKind::NullDevice) return NotAFile(kind);
  file = std::move(opened);
  return {};
}

FileError ReadFileStart(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes) {
  bytes.clear();
  platform::OsFile file;
  if (FileError e = OpenForReading(path, file); e.Failed()) return e;
  // In chunks, so that a generous bound costs nothing for a small file.
  constexpr size_t kChunkBytes = 64 * 1024;
  while (bytes.size() < max_bytes) {
    const size_t got_before = bytes.size();
    bytes.resize(got_before + std::min(kChunkBytes, max_bytes - got_before));
    size_t n = 0;
    const int err = platform::ReadSome(file, std::span(bytes).subspan(got_before), n);
    bytes.resize(got_before + n);
    if (err != 0) {
      bytes.clear();
      return SystemRefusal(err, path);
    }
    if (n == 0) break;
  }
  return {};
}

FileError ReadWholeFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes) {
  if (FileError e = ReadFileStart(path, max_bytes + 1, bytes); e.Failed()) return e;
  if (bytes.size() > max_bytes) {
    bytes.clear();
    FileError e = Problem(FileProblem::TooLarge);
    e.limit = static_cast<int64_t>(max_bytes);
    return e;
  }
  return {};
}

FileError FileWriter::Fail(FileError error) {
  Abandon();
  failure_ = error;
  return error;
}

void FileWriter::Abandon() {
  temp_.file.Close();
  if (!temp_.path.empty()) platform::Remove(temp_.path);
  platform::ReleaseTemporary(temp_);
}

FileError FileWriter::Begin(const std::string& path, WriteMode mode, Durability durability) {
  Abandon();
  mode_ = mode;
  durability_ = durability;
  failure_ = {};
  uint32_t permissions = platform::NewFilePermissions();
  platform::PathInfo old;
  bool replaces = false;
  // Before anything is looked at: the system would open another file than the one named.
  if (const platform::NameTrouble trouble = platform::TroubleWithName(LastPart(path));
      trouble != platform::NameTrouble::None) {
    target_ = path;
    return Fail(BadName(trouble));
  }
  if (mode == WriteMode::CreateNew) {
    target_ = path;
    if (platform::NameTaken(path)) return Fail(Problem(FileProblem::Exists));
  } else {
    // Through a link (as dotfile managers make) to the file at the end of its chain, so that the
    // link stays and the new contents go where it points.
    if (int err = platform::FinalTarget(path, target_); err != 0) {
      target_ = path;
      return Fail(err == ENOENT ? Problem(FileProblem::DanglingLink) : SystemRefusal(err, path));
    }
    const int err = platform::Inspect(target_, old);
    if (err == 0) {
      if (old.kind != FileKind::Regular) return Fail(NotAFile(old.kind));
      // A read-only file stays protected although the rename alone would replace it.
      if (old.write_refusal != 0) return Fail(SystemRefusal(old.write_refusal, target_));
      permissions = old.permissions;
      replaces = true;
    } else if (err != ENOENT) {
      return Fail(SystemRefusal(err, target_));
    }
  }
  // A stream of frames looks only at the slot it takes: the temporary a killed recorder left
  // of a frame is in the way of the next one written of that frame.
  const platform::StaleSweep sweep = durability == Durability::Flushed
                                         ? platform::StaleSweep::EverySlot
                                         : platform::StaleSweep::InTheWay;
  if (int err = platform::CreateTemporaryBeside(target_, temp_, sweep); err != 0) {
    return Fail(SystemRefusal(err, target_));
  }
  // The user's file stays the user's when root saves it. Where the group cannot be kept (a
  // group this user is not in), the group gets no more than others had, so that nobody the old
  // file kept out can read the new one. Before the mode: a change of owner clears set-id bits.
  if (replaces && platform::SetOwner(temp_.file, old.owner, old.group) != 0 &&
      platform::SetOwner(temp_.file, platform::kSameOwner, old.group) != 0) {
    permissions = (permissions & ~070u) | ((permissions & 07u) << 3);
  }
  // The new file must not quietly change the old one's mode (a file system without modes
  // refuses): the write stops instead, the old file as it was.
  if (int err = platform::SetPermissions(temp_.file, permissions); err != 0) {
    return Fail(SystemRefusal(err, target_));
  }
  return {};
}

FileError FileWriter::Write(std::span<const uint8_t> bytes) {
  if (failure_.Failed()) return failure_;
  if (!temp_.file.IsOpen()) return Fail(SystemRefusal(EBADF, target_));
  if (int err = platform::WriteAll(temp_.file, bytes); err != 0) {
    return Fail(SystemRefusal(err, target_));
  }
  return {};
}

FileError FileWriter::Write(std::string_view text) {
  return Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

FileError FileWriter::Commit(const CommitHook& before_rename) {
  if (failure_.Failed()) return failure_;
  if (!temp_.file.IsOpen()) return Fail(SystemRefusal(EBADF, target_));
  if (durability_ == Durability::Flushed) {
    if (int err = platform::Flush(temp_.file); err != 0) return Fail(SystemRefusal(err, target_));
  }
  if (int err = temp_.file.Close(); err != 0) return Fail(SystemRefusal(err, target_));
  if (before_rename) {
    if (int err = before_rename(temp_.path, target_); err != 0) {
      return Fail(SystemRefusal(err, target_));
    }
  }
  if (mode_ == WriteMode::Replace) {
    if (int err = platform::ReplaceWith(temp_.path, target_); err != 0) {
      return Fail(SystemRefusal(err, target_));
    }
    platform::ReleaseTemporary(temp_);  // the name has gone with the move
    return {};
  }
  // The file's own name, refused when the name was taken meanwhile. Where the file system has no
  // links, a rename stands in.
  int err = platform::LinkNewName(temp_.path, target_);
  if (err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS) {
    err = platform::NameTaken(target_) ? EEXIST : platform::ReplaceWith(temp_.path, target_);
  }
  if (err == EEXIST) return Fail(Problem(FileProblem::Exists));
  if (err != 0) return Fail(SystemRefusal(err, target_));
  platform::ReleaseTemporary(temp_);  // its name has gone
  return {};
}

namespace {

// Each missing folder of path, made in mode; the names of those made are added to made.
std::string MakeFolderChain(const std::string& path, platform::FolderMode mode,
                            std::vector<std::string>* made_names) {
  std::filesystem::path made;
  // By the path's parts, so that either separator divides a Windows path.
  for (const std::filesystem::path& part : platform::PathFromUtf8(path)) {
    made /= part;
    if (part.empty() || made == made.root_path()) continue;  // a trailing "/", "/" or "C:/"
    const std::string name = platform::Utf8FromPath(made);
    // Before looking: Windows would find "out." as the folder "out".
    if (const platform::NameTrouble trouble = platform::TroubleWithName(LastPart(name));
        trouble != platform::NameTrouble::None) {
      return "cannot make the folder " + SafePath(name) + ": " + Reason(BadName(trouble));
    }
    if (platform::FolderExists(name)) continue;  // a drive ("C:") is no folder to make
    int err = platform::MakeFolder(name, mode);
    // Made meanwhile by another program, or a file has the name: Windows says it exists.
    if (err == EEXIST) {
      err = platform::FolderExists(name) ? 0 : ENOTDIR;
    } else if (err == 0 && made_names != nullptr) {
      made_names->push_back(name);
    }
    if (err != 0) {
      return "cannot make the folder " + SafePath(name) + ": " + Reason(SystemRefusal(err, name));
    }
  }
  return {};
}

}  // namespace

std::string MakeFolders(const std::string& path) {
  return MakeFolderChain(path, platform::FolderMode::Private, nullptr);
}

std::string OutputFolders::Make(const std::string& path) {
  return MakeFolderChain(path, platform::FolderMode::Output, &made_);
}

void OutputFolders::RemoveEmpty() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) platform::RemoveEmptyFolder(*it);
  made_.clear();
}

FileError WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, WriteMode mode,
                         Durability durability) {
  FileWriter writer;
  if (FileError e = writer.Begin(path, mode, durability); e.Failed()) return e;
  if (FileError e = writer.Write(bytes); e.Failed()) return e;
  return writer.Commit();
}

}  // namespace runtime
