// SPDX-License-Identifier: GPL-2.0-or-later
// Starting programs on Windows, which has no exec: the program is started, waited for, and its
// exit status ends this process; the PATH search adds PATHEXT's extensions as the command prompt's
// does.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/platform/file_system.h"
#include "runtime/platform/programs.h"
#include "runtime/platform/windows_support.h"

namespace runtime::platform {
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

}  // namespace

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

}  // namespace runtime::platform
