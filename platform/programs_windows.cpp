// SPDX-License-Identifier: GPL-2.0-or-later
// Starting programs on Windows, which has no exec: the program is started, waited for, and its
// exit status ends this process; the PATH search adds PATHEXT's extensions as the command prompt's
// does.
#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/file_system.h"
#include "platform/programs.h"
#include "platform/windows_support.h"

namespace platform {
namespace {

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsAbsolute(std::string_view folder) {
  return (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) ||
         (folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') &&
          (folder[1] == '\\' || folder[1] == '/'));
}

std::string Environment(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  std::wstring wide(size, L'\0');
  if (size == 0 || GetEnvironmentVariableW(name, wide.data(), size) != size - 1) return {};
  wide.resize(size - 1);
  return Utf8(wide);
}

// The entries of a list such as PATH or PATHEXT.
std::vector<std::string> Entries(const std::string& list) {
  std::vector<std::string> entries;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    entries.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The names a program name stands for, as the command prompt's search reads PATHEXT: the name
// itself when its extension is one of them, else the name with each of them in turn. Only the
// extensions CreateProcessW starts by itself are taken: a batch file would be run by the command
// interpreter, which reads its arguments (the game's folder among them) as commands of its own.
std::vector<std::string> WithExtensions(const std::string& name) {
  std::string list = Environment(L"PATHEXT");
  if (list.empty()) list = ".COM;.EXE";
  std::vector<std::string> extensions;
  for (const std::string& extension : Entries(list)) {
    if (SameAscii(extension, ".exe") || SameAscii(extension, ".com")) {
      extensions.push_back(extension);
    }
  }
  if (extensions.empty()) extensions.push_back(".exe");
  const size_t last = name.find_last_of("/\\:");
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && (last == std::string::npos || dot > last)) {
    for (const std::string& extension : extensions) {
      if (SameAscii(std::string_view(name).substr(dot), extension)) return {name};
    }
  }
  std::vector<std::string> names;
  for (std::string& extension : extensions) {
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name + extension);
  }
  return names;
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = Utf8(path);
  CoTaskMemFree(path);
  return folder;
}

// The folders that installers put programs in: the machine's (64-bit, then 32-bit) and the
// user's own, as the shell names them, each once.
std::vector<std::string> FoldersForPrograms() {
  std::vector<std::string> folders;
  // The user's is Programs in the local application data, where a system without the known
  // folder for it (wine has none) keeps it too.
  std::string user = KnownFolder(FOLDERID_UserProgramFiles);
  if (user.empty()) {
    user = KnownFolder(FOLDERID_LocalAppData);
    if (!user.empty()) user += "\\Programs";
  }
  for (std::string folder :
       {KnownFolder(FOLDERID_ProgramFilesX64), KnownFolder(FOLDERID_ProgramFiles),
        KnownFolder(FOLDERID_ProgramFilesX86), user}) {
    if (folder.empty()) continue;
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const std::string& known) { return SameAscii(known, folder); })) {
      folders.push_back(std::move(folder));
    }
  }
  return folders;
}

// The folders in root that name stands for: itself, or with a '*' at its end every folder whose
// name begins so, the last in name order first.
std::vector<std::string> FoldersMatching(const std::string& root, const std::string& name) {
  if (name.empty() || name.back() != '*') return {name};
  std::vector<std::string> found;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileExW(Wide(root + "\\" + name).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchLimitToDirectories, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return found;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      found.push_back(Utf8(entry.cFileName));
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(found.rbegin(), found.rend());
  return found;
}

// The name of the file in folder as the folder spells it (file in any case).
std::string NameOnDisk(const std::string& folder, const std::string& file) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(Wide(folder + "\\" + file).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return file;
  FindClose(search);
  return Utf8(entry.cFileName);
}

// The program file that the App Paths key of file names in root, or empty; the 64-bit view of
// the registry first, then the one 32-bit installers write to. The value may be quoted, and may
// hold %...% names of the environment.
std::string AppPath(HKEY root, const std::string& file) {
  const std::wstring key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + Wide(file);
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
      continue;
    }
    // A REG_EXPAND_SZ value comes expanded, as REG_SZ.
    const DWORD kinds = RRF_RT_REG_SZ;
    DWORD bytes = 0;
    std::wstring value;
    if (RegGetValueW(opened, nullptr, nullptr, kinds, nullptr, nullptr, &bytes) == ERROR_SUCCESS &&
        bytes > 0) {
      value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
      if (RegGetValueW(opened, nullptr, nullptr, kinds, nullptr, value.data(), &bytes) !=
          ERROR_SUCCESS) {
        value.clear();
      }
    }
    RegCloseKey(opened);
    value.resize(wcsnlen(value.c_str(), value.size()));
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
      value = value.substr(1, value.size() - 2);
    }
    if (!value.empty()) return Utf8(value);
  }
  return {};
}

}  // namespace

int ProgramRefusal(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrnoFor(path);
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : 0;
}

InstalledPlace FindInstalledProgram(std::span<const InstalledProgram> programs) {
  for (const std::string& root : FoldersForPrograms()) {
    for (size_t which = 0; which < programs.size(); ++which) {
      for (const std::string& folder : programs[which].folders) {
        for (const std::string& name : FoldersMatching(root, folder)) {
          const std::string folder_path = root + "\\" + name;
          if (!IsFile(folder_path + "\\" + programs[which].file)) continue;
          return {which, folder_path + "\\" + NameOnDisk(folder_path, programs[which].file),
                  "in the folder for programs " + root};
        }
      }
    }
  }
  const std::pair<HKEY, const char*> keys[] = {{HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                                               {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}};
  for (const auto& [root, root_name] : keys) {
    for (size_t which = 0; which < programs.size(); ++which) {
      std::string path = AppPath(root, programs[which].file);
      if (!path.empty() && IsFile(path)) {
        return {which, std::move(path),
                std::string("named by the App Paths key ") + root_name +
                    "\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" +
                    programs[which].file};
      }
    }
  }
  return {};
}

int RunInPlace(const std::string& path, const std::vector<std::string>& args) {
  std::wstring line = CommandLine(args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(Wide(path).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return LastErrnoFor(path);
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  // As after an exec, nothing of this program runs on: its exit status is the program's.
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(code));
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  const std::vector<std::string> candidates = WithExtensions(name);
  if (!SearchesPath(name)) {
    for (const std::string& candidate : candidates) {
      if (IsFile(candidate)) return candidate;
    }
    return {};
  }
  for (const std::string& folder : Entries(Environment(L"PATH"))) {
    // As on POSIX, the files' folder (the current one) is never searched.
    if (!IsAbsolute(folder)) continue;
    for (const std::string& candidate : candidates) {
      if (IsFile(folder + "\\" + candidate)) return folder + "\\" + candidate;
    }
  }
  return {};
}

bool SearchesPath(const std::string& name) {
  return name.find_first_of("/\\:") == std::string::npos;
}

std::string PathForProgram(const std::string& path) {
  return PathForDisplay(path);  // another program reads a path as the user writes it
}

}  // namespace platform
