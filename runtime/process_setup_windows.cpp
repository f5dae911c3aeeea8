// SPDX-License-Identifier: GPL-2.0-or-later
// Standard streams and the console's stop events on Windows, set up once at the start of each
// program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "runtime/process_setup.h"

namespace runtime {
namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_stop_once{false};
HANDLE g_finished = nullptr;

void MarkFinished() {
  if (g_finished != nullptr) SetEvent(g_finished);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // A second Ctrl+C ends a program that never reaches a wait, as a second signal does on POSIX.
  if (g_stop_once.exchange(true)) return FALSE;
  g_stop = true;
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // Closing the console, logging off and shutting down end the process when this returns: wait
  // (within the system's five seconds) for the program to end as Quit does.
  if (g_finished != nullptr) WaitForSingleObject(g_finished, 4500);
  return TRUE;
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

bool StopSignalled() {
  return g_stop;
}

void RestoreInheritedSignals() {
  // A started program gets the console's default handling of its own.
}

}  // namespace runtime
