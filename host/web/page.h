// SPDX-License-Identifier: GPL-2.0-or-later
// What the host asks of the page around it (host/web/page/page.js): the picture, the text
// screen, the title and the browser's storage. Under Node there is no page, and each call is a
// no-op or reports storage as unavailable.
#pragma once

#include <cstdint>
#include <string>

namespace host::web {

// 320 x 200 RGBA pixels, shown scaled and letterboxed.
void PagePresent(const uint8_t* rgba);
// The 80 x 25 text screen, rows joined by line feeds, shown as text in place of the picture.
void PageShowText(const std::string& text);
void PageShowPicture();
// The current screen's words: its name, its highlighted item, then one "keys<TAB>action" line
// per key it takes; for the page's key legend and its live region.
void PageScreenWords(const std::string& lines);
// The program has ended or the script has run out: the title says "stopped", and the page offers
// to start again.
void PageStopped(const std::string& how);
// The program has ended by handing over to the game: the page starts the game's files in its DOS
// PC emulator, with program (the name in the files' folder) run from drive C:.
void PageRunGame(const std::string& program);

enum class StoreResult : int { Stored = 0, Full = 1, Refused = 2 };
// A line for the page's status bar, beside the picture: the program runs on.
void PageNotice(const std::string& text);

// Stores the file's bytes in the browser's storage under name, in one transaction: either the
// new contents are there afterwards or the old ones still are. Waits (asyncify) for the result.
StoreResult PageStoreFile(const std::string& path, const std::string& name);

// Whether a page shows the picture (false under Node).
bool PageHasScreen();

// Milliseconds of performance.now(), and a sleep that lets the browser run meanwhile.
double PageNowMs();
void PageSleepMs(unsigned ms);

}  // namespace host::web
