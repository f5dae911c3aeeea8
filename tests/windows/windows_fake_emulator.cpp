// SPDX-License-Identifier: GPL-2.0-or-later
// A Windows program standing in for the DOS PC emulator in the hand-over test: it writes the
// folder it runs in, its own program file and its arguments, as the C runtime parses them from its
// command line, one to a line in UTF-8 to the file RUNVQ_TEST_RECORD names, and whether a window
// titled RUNVQ_TEST_WINDOW is open, when that is set; then it ends with a status of its own.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const wchar_t* record = _wgetenv(L"RUNVQ_TEST_RECORD");
  if (record == nullptr) return 99;
  FILE* out = _wfopen(record, L"wb");
  if (out == nullptr) return 98;
  wchar_t folder[MAX_PATH * 4];
  GetCurrentDirectoryW(MAX_PATH * 4, folder);
  std::fprintf(out, "cwd=%s\n", Utf8(folder).c_str());
  wchar_t self[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  std::fprintf(out, "%s\n", Utf8(self).c_str());
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", Utf8(argv[i]).c_str());
  // Whether the menu's window is still there while the game runs.
  if (const wchar_t* title = _wgetenv(L"RUNVQ_TEST_WINDOW")) {
    std::fprintf(out, "window %s\n", FindWindowW(nullptr, title) != nullptr ? "open" : "gone");
  }
  std::fclose(out);
  return 5;
}
