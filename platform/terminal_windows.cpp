// SPDX-License-Identifier: GPL-2.0-or-later
// The console and the program's name on Windows.
#include <windows.h>

#include <string>

#include "platform/terminal.h"
#include "platform/windows_support.h"

namespace platform {
namespace {

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

bool OnTerminal() {
  return IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_OUTPUT_HANDLE);
}

void WaitKeyOnTerminal() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return;
    // A key going down; shifts alone and releases are not "any key".
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) {
      const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
      if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) return;
    }
  }
}

std::string_view ProgramName() {
  static const std::string name = [] {
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = 0;
    for (;;) {
      n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n < path.size()) break;
      path.resize(path.size() * 2);
    }
    path.resize(n);
    std::string file = platform::Utf8Path(path);
    file = file.substr(file.find_last_of('/') + 1);
    if (file.size() > 4 && file.ends_with(".exe")) file.resize(file.size() - 4);
    return file;
  }();
  return name;
}

}  // namespace platform
