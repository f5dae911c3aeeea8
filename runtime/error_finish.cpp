// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's prompt, its key and the files it leaves unsaved.
#include "runtime/error_finish.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/terminal.h"
#include "runtime/file_table.h"
#include "runtime/safe_text.h"

namespace runtime {
namespace {

KeyWaiter& CurrentKeyWaiter() {
  static KeyWaiter waiter;
  return waiter;
}

// The text screen's width.
constexpr size_t kScreenColumns = 80;

}  // namespace

std::string BreakIntoRows(std::string_view line, size_t columns) {
  std::string rows;
  while (!line.empty()) {
    size_t take = std::min(line.size(), columns);
    size_t next = take;
    if (take < line.size()) {
      // The last blank that leaves the row's first word whole: the row ends before it and the
      // next starts after it. A blank just past the row counts, so a word that ends at the
      // row's edge stays on it.
      const size_t blank = line.substr(0, columns + 1).find_last_of(' ');
      if (blank != std::string_view::npos && blank > 0) {
        take = blank;
        next = blank + 1;
      }
    }
    rows.append(line.substr(0, take));
    if (take < columns) rows += '\n';
    line.remove_prefix(next);
  }
  return rows;
}

void SetKeyWaiter(KeyWaiter waiter) {
  CurrentKeyWaiter() = std::move(waiter);
}

int FinishErrorStop(const ErrorStopped& stop) {
  constexpr std::string_view kPrompt = "\nHit any key to return to system";
  const std::string message = stop.Message();
  // The note and the advice name files, folders and the game runner's command, which come from
  // outside: they reach the terminal and the window with their control bytes written out.
  const std::string note = SafeText(stop.note, std::string::npos);
  const std::string advice_line = SafeText(stop.advice, std::string::npos);
  std::fputs(message.c_str(), stderr);
  if (!note.empty())
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(platform::ProgramName().size()),
                 platform::ProgramName().data(), note.c_str());
  if (!advice_line.empty())
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(platform::ProgramName().size()),
                 platform::ProgramName().data(), advice_line.c_str());
  const bool terminal = platform::OnTerminal();
  if (terminal) {
    std::fputs(std::string(kPrompt).c_str(), stderr);
    std::fflush(stderr);
  }
  bool waited = false;
  // A player started from a desktop's menu sees no standard error: the file and folder that the
  // stop is laid to, and what to do, go on the window's screen too.
  if (CurrentKeyWaiter()) {
    waited = CurrentKeyWaiter()(message + BreakIntoRows(note, kScreenColumns) +
                                BreakIntoRows(advice_line, kScreenColumns) + std::string(kPrompt));
  }
  if (!waited && terminal) platform::WaitKeyOnTerminal();
  if (terminal) std::fputs("\n", stderr);
  std::fflush(stderr);
  AbandonAllFiles();
  return 1;
}

}  // namespace runtime
