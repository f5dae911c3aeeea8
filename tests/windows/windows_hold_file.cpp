// SPDX-License-Identifier: GPL-2.0-or-later
// Holds a file open as another program would (an editor, an indexer, a backup, a virus scanner)
// while a program runs: the file is opened with the access and sharing asked for, the program is
// started, and the file is let go after the time asked for or when the program ends, whichever
// comes first. The program's streams are this one's; its status is this one's.
//   windows_hold_file.exe ACCESS SHARING MS FILE PROGRAM ARGS...
// ACCESS is r or rw; SHARING the letters of what others may do (r read, w write, d delete), or -
// for nothing. When the file is let go while the program runs, a line on standard output says so.
// Status 125: the file could not be held or the program not started.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/windows/windows_start.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "windows_hold_file: %s (error %lu)\n", what, GetLastError());
  return 125;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: windows_hold_file ACCESS SHARING MS FILE PROGRAM ARGS...\n");
    return 125;
  }
  const std::wstring access_letters = argv[1];
  const std::wstring sharing_letters = argv[2];
  const DWORD hold_ms = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  DWORD access = GENERIC_READ;
  if (access_letters == L"rw") access |= GENERIC_WRITE;
  DWORD sharing = 0;
  for (wchar_t c : sharing_letters) {
    if (c == L'r') sharing |= FILE_SHARE_READ;
    if (c == L'w') sharing |= FILE_SHARE_WRITE;
    if (c == L'd') sharing |= FILE_SHARE_DELETE;
  }
  // Not inherited: only this process holds it.
  HANDLE held =
      CreateFileW(argv[4], access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return Fail("cannot open the file to hold");

  PROCESS_INFORMATION child{};
  if (!StartOnOurHandles(argc, argv, 5, child)) {
    CloseHandle(held);
    return Fail("cannot start the program");
  }
  if (WaitForSingleObject(child.hProcess, hold_ms) == WAIT_TIMEOUT) {
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    std::printf("windows_hold_file: let go while the program ran\n");
    std::fflush(stdout);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  DWORD status = 125;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  return static_cast<int>(status);
}
