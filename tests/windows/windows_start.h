// SPDX-License-Identifier: GPL-2.0-or-later
// How the Windows helpers of the script tests start the program they wrap: on this one's
// standard handles, so that the caller reads what the program wrote.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows_support.h"

// Starts the program argv[first] with argv[first] ... argv[argc - 1] as its arguments, quoted as
// the platform layer quotes them. The thread's handle is closed at once; false, with the
// system's last error set, when the program could not be started.
inline bool StartOnOurHandles(int argc, wchar_t** argv, int first, PROCESS_INFORMATION& child) {
  std::vector<std::string> args;
  for (int i = first; i < argc; ++i) args.push_back(platform::Utf8(argv[i]));
  std::wstring line = platform::CommandLine(args);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  if (!CreateProcessW(argv[first], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    return false;
  }
  CloseHandle(child.hThread);
  return true;
}
