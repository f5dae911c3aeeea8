// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 and wide text, and the system's error codes as errno values, for the Windows sides.
#include "platform/windows_support.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

struct ErrorRow {
  DWORD code;
  int err;
};

// The refusals a file operation meets, each as the errno value that says the same to the user.
constexpr std::array kErrors = {
    ErrorRow{ERROR_FILE_NOT_FOUND, ENOENT},
    // The folder part of the name is missing: the file layer tells the two apart by looking.
    ErrorRow{ERROR_PATH_NOT_FOUND, ENOENT},
    ErrorRow{ERROR_INVALID_DRIVE, ENOENT},
    ErrorRow{ERROR_BAD_NETPATH, ENOENT},
    ErrorRow{ERROR_BAD_NET_NAME, ENOENT},
    ErrorRow{ERROR_INVALID_NAME, ENOENT},
    ErrorRow{ERROR_BAD_PATHNAME, ENOENT},
    ErrorRow{ERROR_DIRECTORY, ENOTDIR},
    // An access control list or a read-only attribute: the user is not allowed to change it.
    ErrorRow{ERROR_ACCESS_DENIED, EACCES},
    // Another program has the file open and does not share it (or has locked a part of it):
    // POSIX's busy file, which a program that runs from it holds there.
    ErrorRow{ERROR_SHARING_VIOLATION, ETXTBSY},
    ErrorRow{ERROR_LOCK_VIOLATION, ETXTBSY},
    ErrorRow{ERROR_WRITE_PROTECT, EROFS},
    ErrorRow{ERROR_PRIVILEGE_NOT_HELD, EPERM},
    ErrorRow{ERROR_DISK_FULL, ENOSPC},
    ErrorRow{ERROR_HANDLE_DISK_FULL, ENOSPC},
    ErrorRow{ERROR_FILE_TOO_LARGE, EFBIG},
    ErrorRow{ERROR_FILE_EXISTS, EEXIST},
    ErrorRow{ERROR_ALREADY_EXISTS, EEXIST},
    ErrorRow{ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    ErrorRow{ERROR_OUTOFMEMORY, ENOMEM},
    ErrorRow{ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    ErrorRow{ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    ErrorRow{ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    ErrorRow{ERROR_NOT_SAME_DEVICE, EXDEV},
    ErrorRow{ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    ErrorRow{ERROR_INVALID_HANDLE, EBADF},
    ErrorRow{ERROR_BROKEN_PIPE, EPIPE},
    ErrorRow{ERROR_NO_DATA, EPIPE},
    ErrorRow{ERROR_BAD_EXE_FORMAT, ENOEXEC},
    ErrorRow{ERROR_EXE_MACHINE_TYPE_MISMATCH, ENOEXEC},
    ErrorRow{ERROR_NOT_SUPPORTED, EOPNOTSUPP},
    ErrorRow{ERROR_INVALID_FUNCTION, EOPNOTSUPP},
};

bool NotThere(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
         code == ERROR_INVALID_NAME || code == ERROR_BAD_PATHNAME;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// NTFS, FAT and exFAT take names of up to 255 UTF-16 units; the system refuses a longer one as a
// name that is not there, or as one of invalid syntax.
bool HasOverlongName(std::string_view path) {
  constexpr size_t kLongestName = 255;
  while (!path.empty()) {
    size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > kLongestName && Wide(path.substr(0, end)).size() > kLongestName) return true;
    path.remove_prefix(end < path.size() ? end + 1 : end);
  }
  return false;
}

// The nearest folder above path that is there is in fact a file: POSIX's "Not a directory",
// where Windows finds no path.
bool GoesThroughFile(std::string_view path) {
  for (;;) {
    size_t cut = path.size();
    while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
    if (cut == 0) return false;
    path = path.substr(0, cut);
    while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
    // The root of a drive or share: a folder.
    if (path.empty() || path.back() == ':') return false;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (!NotThere(GetLastError())) return false;
  }
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string Utf8Path(std::wstring_view wide) {
  std::string path = Utf8(wide);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::wstring CommandLine(const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& utf8 : args) {
    const std::wstring arg = Wide(utf8);
    if (!line.empty()) line.push_back(L' ');
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += arg;
      continue;
    }
    line.push_back(L'"');
    size_t backslashes = 0;
    for (wchar_t c : arg) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line.push_back(c);
    }
    line.append(2 * backslashes, L'\\');
    line.push_back(L'"');
  }
  return line;
}

int ErrnoFromWindows(uint32_t code) {
  for (const ErrorRow& row : kErrors) {
    if (row.code == code) return row.err;
  }
  return EIO;
}

int LastErrno() {
  return ErrnoFromWindows(GetLastError());
}

int LastErrnoFor(std::string_view path) {
  const DWORD code = GetLastError();
  if (NotThere(code)) {
    if (HasOverlongName(path)) return ENAMETOOLONG;
    if (GoesThroughFile(path)) return ENOTDIR;
  }
  return ErrnoFromWindows(code);
}

}  // namespace platform
