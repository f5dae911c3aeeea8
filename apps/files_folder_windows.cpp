// SPDX-License-Identifier: GPL-2.0-or-later
// The files' folder's surroundings on Windows: the per-user folder is %APPDATA%\runvq (the roaming
// application data folder stands where XDG_DATA_HOME does), and the bundled files are installed
// beside the program, as Windows programs keep theirs.
#include <windows.h>

#include "apps/files_folder.h"
#include "runtime/platform/file_system.h"
#include "runtime/platform/windows_support.h"
#include "runtime/user_folders.h"

namespace apps {

Surroundings Surroundings::OfThisProcess() {
  Surroundings s;
  const runtime::XdgEnvironment env = runtime::XdgEnvironment::OfThisProcess();
  s.xdg_data_home = env.data_home;
  s.home = env.home;
  s.current_folder = runtime::platform::CurrentFolder();
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  s.executable = runtime::platform::Utf8Path(exe);
  return s;
}

std::string BundledFilesFolder(const std::string& executable) {
  const size_t slash = executable.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : executable.substr(0, slash);
}

}  // namespace apps
