// SPDX-License-Identifier: GPL-2.0-or-later
// The file layer's system calls on Windows: handles through the wide-character API, so that UTF-8
// names in any script work, and a replacement by a flushed file moved over the old one.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/file_system.h"
#include "platform/temporaries.h"
#include "platform/windows_support.h"

namespace platform {
namespace {

HANDLE Handle(const OsFile& file) {
  return reinterpret_cast<HANDLE>(file.Handle());
}

OsFile Adopt(HANDLE handle) {
  return OsFile(reinterpret_cast<intptr_t>(handle));
}

// Other programs may read, write, rename and remove a file this one holds open, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name's last part without its extension is a device name ("NUL", "nul.txt").
bool NamesNullDevice(const std::string& path) {
  const size_t start = path.find_last_of("/\\:") + 1;  // npos + 1 is 0
  std::string_view name = std::string_view(path).substr(start);
  name = name.substr(0, name.find('.'));
  return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' &&
         (name[2] | 0x20) == 'l';
}

FileKind KindOf(HANDLE handle, const std::string& path) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(handle, &info) &&
          (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileKind::Folder;
      }
      return FileKind::Regular;
    }
    case FILE_TYPE_CHAR:
      return NamesNullDevice(path) ? FileKind::NullDevice : FileKind::Device;
    case FILE_TYPE_PIPE:
      return FileKind::Fifo;
    default:
      return FileKind::Other;
  }
}

int WriteLoop(HANDLE handle, std::span<const uint8_t> bytes, int64_t offset, bool positioned) {
  const uint8_t* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD n = 0;
    if (!WriteFile(handle, data, chunk, &n, positioned ? &at : nullptr)) return LastErrno();
    if (n == 0) return ENOSPC;
    data += n;
    size -= n;
    offset += n;
  }
  return 0;
}

// Whether this process may write the file, asked of the system as access() asks on POSIX: an
// access control list that denies this user, or another program that holds the file without
// sharing it, refuses the opening (a rename over the file would then replace what the user may
// not change). Opening changes nothing in the file.
int WriteRefusal(const std::string& path) {
  const HANDLE handle = CreateFileW(Wide(path).c_str(), FILE_WRITE_DATA, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // The system checks the access rules before the sharing, so a file held by another program
    // is one this user may write: whether the hold ends in time is the replace's to wait out.
    if (GetLastError() == ERROR_SHARING_VIOLATION) return 0;
    return LastErrnoFor(path);
  }
  CloseHandle(handle);
  return 0;
}

// A move refused while the user may make it: another program has the old file (or the new one,
// which a virus scanner reads as soon as it is closed) open without sharing its removal.
bool HeldByAnotherProgram(DWORD code, const std::wstring& from, const std::wstring& to) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  // Whether the file may be removed, as the move removes it: a sharing violation is a hold.
  const auto removable = [](const std::wstring& name, DWORD& refusal) {
    const HANDLE handle =
        CreateFileW(name.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    refusal = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return refusal == ERROR_SUCCESS;
  };
  DWORD refusal = ERROR_SUCCESS;
  if (!removable(from, refusal) && refusal == ERROR_SHARING_VIOLATION) return true;
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  // The access rules do not let this user remove the old file: no wait ends that. Removable,
  // yet not replaced: a handle open elsewhere, under which the system replaces no file even when
  // it shares the removal.
  return removable(to, refusal) || refusal == ERROR_SHARING_VIOLATION;
}

// MoveFileExW, tried again while another program holds either file. An indexer, a backup or a
// virus scanner holds a file for a moment, and an editor for as long as it is open: the move is
// tried at growing pauses for as long as a user waits for a save without wondering, then the
// hold is what the refusal says (ETXTBSY).
int MoveWaitingOutHolds(const std::string& from, const std::string& to, DWORD flags) {
  const std::wstring wide_from = Wide(from);
  const std::wstring wide_to = Wide(to);
  const auto move = [&] {
    return MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags) ? DWORD{ERROR_SUCCESS}
                                                                  : GetLastError();
  };
  constexpr ULONGLONG kWaitMs = 2000;
  constexpr DWORD kLongestPauseMs = 500;
  DWORD code = move();
  const ULONGLONG deadline = GetTickCount64() + kWaitMs;
  DWORD pause_ms = 10;
  while (code != ERROR_SUCCESS && HeldByAnotherProgram(code, wide_from, wide_to)) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return ETXTBSY;
    Sleep(static_cast<DWORD>(std::min<ULONGLONG>(pause_ms, deadline - now)));
    pause_ms = std::min(2 * pause_ms, kLongestPauseMs);
    code = move();
  }
  if (code == ERROR_SUCCESS) return 0;
  SetLastError(code);
  return LastErrnoFor(to);
}

DWORD Attributes(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str());
}

// The longest name of a folder's entry on every file system Windows writes (in UTF-16 units,
// which a temporary's name in as many bytes never passes).
constexpr size_t kNameMax = 255;

// Removes the temporary at path when no program holds it open (a program ended while it wrote
// holds nothing): an opening that shares neither reading nor writing is refused while any
// handle can write it, and its deletion on close is one step with that test. Whether the name is
// free now.
bool RemoveIfStale(const std::string& path) {
  if (TemporaryRowHeld(path)) return false;
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), DELETE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND;
  }
  CloseHandle(handle);
  return true;
}

}  // namespace

int OsFile::Close() {
  if (handle_ == -1) return 0;
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  handle_ = -1;
  return CloseHandle(handle) ? 0 : LastErrno();
}

int OpenForReading(const std::string& path, OsFile& file, FileKind& kind) {
  // Backup semantics opens a folder too, so that it is refused as a folder, not as a denial.
  const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrnoFor(path);
  OsFile opened = Adopt(handle);
  kind = KindOf(handle, path);
  file = std::move(opened);
  return 0;
}

int OpenForUpdate(const std::string& path, bool create, OsFile& file) {
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                  create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrnoFor(path);
  file = Adopt(handle);
  return 0;
}

int ReadSome(const OsFile& file, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  const DWORD want = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
  DWORD n = 0;
  if (!ReadFile(Handle(file), bytes.data(), want, &n, nullptr)) {
    // The writer of a pipe has gone: the end of the input, as a closed pipe reads on POSIX.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return LastErrno();
  }
  got = n;
  return 0;
}

int ReadAt(const OsFile& file, int64_t offset, std::span<uint8_t> bytes, size_t& got) {
  got = 0;
  while (got < bytes.size()) {
    const uint64_t at_offset = static_cast<uint64_t>(offset) + got;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(at_offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(at_offset >> 32);
    const size_t left = bytes.size() - got;
    const DWORD want = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(Handle(file), bytes.data() + got, want, &n, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return LastErrno();
    }
    if (n == 0) break;
    got += n;
  }
  return 0;
}

int WriteAll(const OsFile& file, std::span<const uint8_t> bytes) {
  return WriteLoop(Handle(file), bytes, 0, false);
}

int WriteAllAt(const OsFile& file, int64_t offset, std::span<const uint8_t> bytes) {
  return WriteLoop(Handle(file), bytes, offset, true);
}

int FileSize(const OsFile& file, int64_t& size) {
  LARGE_INTEGER got{};
  if (!GetFileSizeEx(Handle(file), &got)) return LastErrno();
  size = got.QuadPart;
  return 0;
}

int Flush(const OsFile& file) {
  return FlushFileBuffers(Handle(file)) ? 0 : LastErrno();
}

int Inspect(const std::string& path, PathInfo& info) {
  if (NamesNullDevice(path)) {
    info = {FileKind::NullDevice, 0666, 0};
    return 0;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    return LastErrnoFor(path);
  }
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool read_only = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.kind = folder ? FileKind::Folder : FileKind::Regular;
  // Windows has no modes: the read-only attribute is the one permission a file carries, and a
  // rename over such a file is refused by the system as well.
  info.permissions = read_only ? 0444 : 0666;
  info.write_refusal = folder ? 0 : read_only ? EACCES : WriteRefusal(path);
  return 0;
}

bool NameTaken(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsLink(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The same volume and file index: one file, by whichever of its names (links included).
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2]{};
  const std::string* names[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const HANDLE handle = CreateFileW(Wide(*names[i]).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const OsFile file = Adopt(handle);
    if (!GetFileInformationByHandle(handle, &info[i])) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

int FinalTarget(const std::string& path, std::string& target) {
  if (!IsLink(path)) {
    target = path;
    return 0;
  }
  const HANDLE handle = CreateFileW(Wide(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int err = LastErrnoFor(path);
    return err == ENOENT ? ENOENT : err;
  }
  OsFile link = Adopt(handle);
  std::wstring name(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
  if (n >= name.size()) {
    name.resize(n + 1);
    n = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
  }
  if (n == 0 || n >= name.size()) return LastErrno();
  name.resize(n);
  // "\\?\C:\..." and "\\?\UNC\server\..." are the long forms of "C:\..." and "\\server\...".
  std::wstring_view shown = name;
  if (shown.starts_with(L"\\\\?\\UNC\\")) {
    target = "//" + Utf8Path(shown.substr(8));
  } else {
    if (shown.starts_with(L"\\\\?\\")) shown.remove_prefix(4);
    target = Utf8Path(shown);
  }
  return 0;
}

int CreateTemporaryBeside(const std::string& beside, TemporaryFile& temp, StaleSweep sweep) {
  ReleaseTemporary(temp);
  const size_t name_start = beside.find_last_of("/\\:") + 1;  // npos + 1 is 0
  const std::string folder = beside.substr(0, name_start);
  const std::string_view name = std::string_view(beside).substr(name_start);
  bool made = false;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    const std::string path = folder + TemporaryName(name, slot, kNameMax);
    if (made) {
      if (sweep == StaleSweep::InTheWay) break;
      RemoveIfStale(path);
      continue;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      // Not inherited by a program this one starts, and only this process writes it.
      const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        if (const int err = LastErrnoFor(path); err != EEXIST) return err;
        if (!RemoveIfStale(path)) break;  // another program's: the next slot
        continue;
      }
      OsFile file = Adopt(handle);
      // A second handle with write access, so that the name stays claimed between the close of
      // the first and the move.
      HANDLE claim = nullptr;
      if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &claim, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        const int err = LastErrno();
        file.Close();
        DeleteFileW(Wide(path).c_str());
        return err;
      }
      temp.file = std::move(file);
      temp.claim = Adopt(claim);
      temp.path = path;
      temp.row = HoldTemporaryRow(path);
      made = true;
      break;
    }
  }
  return made ? 0 : EEXIST;
}

void RemoveHeldTemporaries() {
  ForEachHeldTemporary([](const char* path) {
    // Without the heap: the crash may be in it. Deleted when this process's handles close.
    wchar_t wide[4096];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 4096) > 0) DeleteFileW(wide);
  });
}

int CreateExclusive(const std::string& path, OsFile& file) {
  const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrnoFor(path);
  file = Adopt(handle);
  return 0;
}

int SetPermissions(const OsFile&, uint32_t) {
  // A new file takes its folder's access rules, as the old one had; the read-only attribute is
  // never set on a file the program writes (a read-only target is refused before).
  return 0;
}

int SetOwner(const OsFile&, uint32_t, uint32_t) {
  // The new file's access rules come from its folder, as the old one's did.
  return 0;
}

uint32_t NewFilePermissions() {
  return 0666;
}

int ReplaceWith(const std::string& from, const std::string& to) {
  // Write-through: the move is on the disk when the call returns, as the new file's bytes are.
  return MoveWaitingOutHolds(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

int LinkNewName(const std::string& from, const std::string& to) {
  // Without REPLACE_EXISTING the move is refused when the name is taken: the same one step.
  return MoveWaitingOutHolds(from, to, MOVEFILE_WRITE_THROUGH);
}

int Remove(const std::string& path) {
  return DeleteFileW(Wide(path).c_str()) ? 0 : LastErrnoFor(path);
}

int MakeFolder(const std::string& path, FolderMode) {
  // Either way the folder takes its parent's access rules, which are the user's own in the
  // profile and shared where the user shares them.
  return CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : LastErrnoFor(path);
}

int RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryW(Wide(path).c_str()) ? 0 : LastErrnoFor(path);
}

std::string CurrentFolder() {
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return "";
  std::wstring folder(n, L'\0');
  const DWORD got = GetCurrentDirectoryW(n, folder.data());
  if (got == 0 || got >= n) return "";
  folder.resize(got);
  return Utf8Path(folder);
}

// The system's own reading: a drive's current folder for "C:x", the current drive for "\\x".
std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  const std::wstring wide = Wide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return Utf8Path(full);
}

int EnterFolder(const std::string& path) {
  return SetCurrentDirectoryW(Wide(path).c_str()) ? 0 : LastErrnoFor(path);
}

NameTrouble TroubleWithName(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return NameTrouble::None;
  // These the system refuses, but for ':', which it takes as a stream of the file before it:
  // "out.gif:x" would write a stream hidden inside out.gif, and no out.gif:x.
  for (const char c : part) {
    if (static_cast<unsigned char>(c) < 0x20 ||
        std::string_view("<>:\"|?*").find(c) != std::string_view::npos) {
      return NameTrouble::Character;
    }
  }
  if (part.back() == '.' || part.back() == ' ') return NameTrouble::TrailingDrop;
  // The device names hold before the first dot, with the spaces before it, in any case: "con",
  // "Con .txt" and "nul.tar.gz" are devices. COM and LPT take a digit or a superscript 1 to 3.
  std::string_view base = part.substr(0, part.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper(base);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return NameTrouble::Device;
  }
  if (upper.starts_with("COM") || upper.starts_with("LPT")) {
    const std::string_view number = std::string_view(upper).substr(3);
    if ((number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\xC2\xB9" ||
        number == "\xC2\xB2" || number == "\xC2\xB3") {
      return NameTrouble::Device;
    }
  }
  return NameTrouble::None;
}

std::string PathForDisplay(std::string_view path) {
  std::string shown(path);
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

}  // namespace platform
