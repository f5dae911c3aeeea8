// SPDX-License-Identifier: GPL-2.0-or-later
// Standard streams, and the console's and the session's stop events on Windows, set up once at the
// start of each program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/process_setup.h"

namespace platform {
namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_stop_once{false};
HANDLE g_finished = nullptr;

void MarkFinished() {
  // The process may be ended as soon as the wait below returns: what the program wrote is out.
  std::fflush(nullptr);
  if (g_finished != nullptr) SetEvent(g_finished);
}

// The program's own thread sees the stop at its next wait and ends as Quit does; this returns when
// it has, or when the system's five seconds are nearly over. A thread with a window answers the
// messages sent to it meanwhile, so that the program's thread, quitting, never waits on it.
void StopAndWaitForTheEnd(bool answer_messages) {
  g_stop = true;
  if (g_finished == nullptr) return;
  const ULONGLONG until = GetTickCount64() + 4500;
  for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
    const DWORD left = static_cast<DWORD>(until - now);
    const DWORD woke = answer_messages
                           ? MsgWaitForMultipleObjects(1, &g_finished, FALSE, left, QS_SENDMESSAGE)
                           : WaitForSingleObject(g_finished, left);
    if (woke != WAIT_OBJECT_0 + 1) return;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // A second Ctrl+C ends a program that never reaches a wait, as a second signal does on POSIX.
  if (g_stop_once.exchange(true)) return FALSE;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    g_stop = true;
    return TRUE;
  }
  // Closing the console ends the process when this returns.
  StopAndWaitForTheEnd(false);
  return TRUE;
}

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process is ended once its windows have answered; when another program vetoed the
      // end (wparam FALSE), this one runs on.
      if (wparam) StopAndWaitForTheEnd(true);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Log-off and shut-down. A program that loads user32 gets no console event for them, only messages
// to its top-level windows, and a window on the program's own thread could not hold the end back
// while the program quits there. So a hidden window, on a thread of its own, takes them. It is
// top-level, because a message-only window is not told. ready is set once the window is there, or
// cannot be.
DWORD WINAPI SessionWatch(void* ready) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = OnSessionMessage;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"runvq session end";
  const bool made = RegisterClassW(&window_class) != 0 &&
                    CreateWindowExW(0, window_class.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0,
                                    nullptr, nullptr, window_class.hInstance, nullptr) != nullptr;
  SetEvent(static_cast<HANDLE>(ready));
  if (!made) return 0;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

// A stream with no handle behind it: a GUI program's, or one started without a console.
bool Usable(FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return false;
  const intptr_t handle = _get_osfhandle(fd);
  return handle != -1 && handle != -2;
}

}  // namespace

void PrepareStandardStreams() {
  // Such streams write to the console of the program that started this one, when there is one
  // (a GUI program started from a command prompt), else nowhere.
  FILE* const streams[] = {stdin, stdout, stderr};
  bool all_usable = true;
  for (FILE* stream : streams) all_usable = all_usable && Usable(stream);
  const bool attached = !all_usable && AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  for (FILE* stream : streams) {
    if (Usable(stream)) continue;
    const char* mode = stream == stdin ? "r" : "w";
    const char* console = stream == stdin ? "CONIN$" : "CONOUT$";
    if (!attached || std::freopen(console, mode, stream) == nullptr) {
      std::freopen("NUL", mode, stream);
    }
  }
  // Bytes as written: the closing lines and every message end in LF, as on the other systems
  // (every console since Windows 10 shows them so), and the program's UTF-8 stays UTF-8.
  for (FILE* stream : streams) _setmode(_fileno(stream), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

void InstallStopSignals() {
  g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atexit(MarkFinished);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void WatchSessionEnd() {
  // Before the program's own window, so that no log-off finds that window alone.
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ready == nullptr) return;
  if (HANDLE watch = CreateThread(nullptr, 0, SessionWatch, ready, 0, nullptr)) {
    WaitForSingleObject(ready, 2000);
    CloseHandle(watch);
  }
  // The thread may still be setting it after a late start; it lives as long as the process.
  if (WaitForSingleObject(ready, 0) == WAIT_OBJECT_0) CloseHandle(ready);
}

bool StopSignalled() {
  return g_stop;
}

void RestoreInheritedSignals() {
  // A started program gets the console's default handling of its own.
}

}  // namespace platform
