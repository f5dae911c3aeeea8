// SPDX-License-Identifier: GPL-2.0-or-later
// The error stop's prompt, its key and the files it leaves unsaved.
#include "runtime/error_finish.h"

#include <cstdio>
#include <string>

#include "runtime/file_table.h"
#include "runtime/safe_files.h"
#include "runtime/terminal.h"

namespace runtime {
namespace {

KeyWaiter& CurrentKeyWaiter() {
  static KeyWaiter waiter;
  return waiter;
}

}  // namespace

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
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ProgramName().size()), ProgramName().data(),
                 note.c_str());
  if (!advice_line.empty())
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(ProgramName().size()), ProgramName().data(),
                 advice_line.c_str());
  const bool terminal = OnTerminal();
  if (terminal) {
    std::fputs(std::string(kPrompt).c_str(), stderr);
    std::fflush(stderr);
  }
  bool waited = false;
  // In a window the advice is all the user sees of what to do, so it goes on the screen too.
  const std::string advice = advice_line.empty() ? std::string() : advice_line + "\n";
  if (CurrentKeyWaiter()) waited = CurrentKeyWaiter()(message + advice + std::string(kPrompt));
  if (!waited && terminal) WaitKeyOnTerminal();
  if (terminal) std::fputs("\n", stderr);
  std::fflush(stderr);
  AbandonAllFiles();
  return 1;
}

}  // namespace runtime
