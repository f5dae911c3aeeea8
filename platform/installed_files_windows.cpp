// SPDX-License-Identifier: GPL-2.0-or-later
// The program and its installed files on Windows: the bundled files are installed beside the
// program, as Windows programs keep theirs.
#include <windows.h>

#include "platform/installed_files.h"
#include "platform/windows_support.h"

namespace platform {

std::string ExecutablePath() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  return Utf8Path(exe);
}

std::string BundledFilesFolder(const std::string& executable) {
  const size_t slash = executable.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
}

}  // namespace platform
