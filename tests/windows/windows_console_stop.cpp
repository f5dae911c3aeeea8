// SPDX-License-Identifier: GPL-2.0-or-later
// Presses Ctrl+C in the console of a program it starts: the program shares this
// one's console, as one started from a command prompt does, and once the file READY exists the
// console's event goes to every program in it, as the keys' does; this one lets it pass. It needs a
// console to start in (under wine, a terminal). The outputs are this one's own, so the caller reads
// what the program wrote. Status: the program's, or 90 and up when this one failed (no start, no
// READY within 60 s, no console to send the event in, no end within 30 s).
//   windows_console_stop.exe READY PROGRAM ARGS...
#include <windows.h>

#include <cstdio>

#include "tests/windows/windows_start.h"

namespace {

BOOL WINAPI KeepRunning(DWORD) {
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 90;
  PROCESS_INFORMATION process{};
  if (!StartOnOurHandles(argc, argv, 2, process)) {
    std::fprintf(stderr, "windows_console_stop: cannot start the program (%lu)\n", GetLastError());
    return 91;
  }
  // This one stays: the event is for the program. A handler of its own rather than the flag that
  // ignores Ctrl+C, which a child would inherit.
  SetConsoleCtrlHandler(KeepRunning, TRUE);
  bool ready = false;
  for (int tries = 0; tries < 3000 && !ready; ++tries) {
    ready = GetFileAttributesW(argv[1]) != INVALID_FILE_ATTRIBUTES;
    if (!ready && WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
  }
  if (!ready) {
    TerminateProcess(process.hProcess, 1);
    std::fprintf(stderr, "windows_console_stop: %ls never appeared\n", argv[1]);
    return 92;
  }
  // To the whole console, as the keys' event goes (wine 8 refuses Ctrl+Break, and any group).
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    TerminateProcess(process.hProcess, 1);
    std::fprintf(stderr, "windows_console_stop: the console refused the event (%lu)\n",
                 GetLastError());
    return 93;
  }
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    std::fprintf(stderr, "windows_console_stop: the program ran on after the event\n");
    return 94;
  }
  DWORD code = 95;
  GetExitCodeProcess(process.hProcess, &code);
  return static_cast<int>(code);
}
