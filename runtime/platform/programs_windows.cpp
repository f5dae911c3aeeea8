// SPDX-License-Identifier: GPL-2.0-or-later
// Starting programs on Windows, which has no exec: the program is started, waited for, and its
// exit status ends this process; the PATH search adds .exe as the system's own search does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "runtime/platform/programs.h"
#include "runtime/platform/windows_support.h"

namespace runtime::platform {
namespace {

// One argument as the C runtime's parser reads it back: quoted when it holds a blank or a quote
// or is empty, backslashes doubled only where they precede a quote.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(2 * backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsAbsolute(std::string_view folder) {
  return (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) ||
         (folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') &&
          (folder[1] == '\\' || folder[1] == '/'));
}

}  // namespace

int RunInPlace(const std::string& path, const std::vector<std::string>& args) {
  std::wstring line;
  for (const std::string& arg : args) line += (line.empty() ? L"" : L" ") + Quoted(Wide(arg));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(Wide(path).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return LastErrno();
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
  const std::string with_exe = name.find('.') == std::string::npos ? name + ".exe" : name;
  if (name.find_first_of("/\\:") != std::string::npos) {
    if (IsFile(name)) return name;
    return IsFile(with_exe) ? with_exe : std::string();
  }
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  std::wstring wide(size, L'\0');
  if (size == 0 || GetEnvironmentVariableW(L"PATH", wide.data(), size) != size - 1) return {};
  wide.resize(size - 1);
  const std::string list = Utf8(wide);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string folder = list.substr(start, end - start);
    start = end + 1;
    // As on POSIX, the files' folder (the current one) is never searched.
    if (!IsAbsolute(folder)) continue;
    for (const std::string& candidate : {folder + "\\" + with_exe, folder + "\\" + name}) {
      if (IsFile(candidate)) return candidate;
    }
  }
  return {};
}

}  // namespace runtime::platform
