// SPDX-License-Identifier: GPL-2.0-or-later
// Logs the session off for one program, the way Windows does it: every top-level window of the
// process that owns the window titled TITLE, hidden ones too, is asked whether the session may end
// (WM_QUERYENDSESSION), then told that it ends (WM_ENDSESSION), and once the last has answered the
// process is ended, whether or not it is still running. Says how many windows were told.
// Status: 0 all agreed, 1 one refused (the session then goes on, as on Windows), 2 no such window.
//   windows_end_session.exe TITLE
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Search {
  DWORD process = 0;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM search_param) {
  auto* search = reinterpret_cast<Search*>(search_param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->process) search->windows.push_back(window);
  return TRUE;
}

// As the system sends them: one window at a time, a hung one given up on after a while.
bool Send(HWND window, UINT message, WPARAM wparam, LRESULT& answer) {
  DWORD_PTR result = 0;
  const bool sent = SendMessageTimeoutW(window, message, wparam, ENDSESSION_LOGOFF,
                                        SMTO_ABORTIFHUNG, 10000, &result) != 0;
  answer = static_cast<LRESULT>(result);
  return sent;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HWND named = FindWindowW(nullptr, argv[1]);
  if (named == nullptr) return 2;
  Search search;
  GetWindowThreadProcessId(named, &search.process);
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, search.process);
  if (process == nullptr) return 2;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  for (HWND window : search.windows) {
    LRESULT agreed = TRUE;
    if (Send(window, WM_QUERYENDSESSION, 0, agreed) && agreed == FALSE) {
      for (HWND told : search.windows) Send(told, WM_ENDSESSION, FALSE, agreed);
      std::printf("a window refused the end of the session\n");
      return 1;
    }
  }
  for (HWND window : search.windows) {
    LRESULT ignored = 0;
    Send(window, WM_ENDSESSION, TRUE, ignored);
  }
  TerminateProcess(process, 255);
  std::printf("told %zu windows that the session ends\n", search.windows.size());
  return 0;
}
