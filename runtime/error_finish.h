// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program after an error stop: the message, the prompt and its key, the files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/error_stop.h"

namespace runtime {

// A host with a window shows the stop there: it puts the text given (the message and the prompt)
// on the text screen, shows that in the window and waits for one key or the window's close.
// Returns false when it could not show it, and the terminal's prompt stands in.
using KeyWaiter = std::function<bool(std::string_view screen_text)>;
void SetKeyWaiter(KeyWaiter waiter);

// line (one line, without its end) broken into rows of at most columns bytes, between words where
// it has blanks (a word longer than a row is broken inside), each row ended with "\n" unless it
// fills the row, after which a screen of that width goes to the next row by itself.
std::string BreakIntoRows(std::string_view line, size_t columns);

// Ends an error stop: message on standard error, then the note as "PROGRAM: NOTE"; the prompt
// and the one-key wait in the host's window, else when standard input and output are both
// terminals; the window's text screen shows the message, the note and the advice, broken
// between words into its 80 columns; then every file is closed, pending replacements dropped.
// Returns the process's exit status (1).
int FinishErrorStop(const ErrorStopped& stop);

}  // namespace runtime
