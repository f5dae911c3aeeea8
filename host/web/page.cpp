// SPDX-License-Identifier: GPL-2.0-or-later
// The calls into page.js. Each is guarded, so that the same module runs under Node for the
// benchmark.
#include "host/web/page.h"

#include <emscripten.h>

namespace host::web {
namespace {

// clang-format off
EM_JS(void, js_present, (const uint8_t* rgba), {
  if (Module.runvqPresent) Module.runvqPresent(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});

// UTF8ToString makes a JavaScript string of the bytes up to the NUL, so the pointer need only be
// good during the call.
EM_JS(void, js_show_text, (const char* text), {
  if (Module.runvqShowText) Module.runvqShowText(UTF8ToString(text));
});

EM_JS(void, js_show_picture, (), {
  if (Module.runvqShowPicture) Module.runvqShowPicture();
});

EM_JS(void, js_screen_words, (const char* lines), {
  if (Module.runvqScreenWords) Module.runvqScreenWords(UTF8ToString(lines));
});

EM_JS(void, js_stopped, (const char* how), {
  if (Module.runvqStopped) Module.runvqStopped(UTF8ToString(how));
});

EM_JS(void, js_run_game, (const char* program), {
  if (Module.runvqRunGame) Module.runvqRunGame(UTF8ToString(program));
});

EM_JS(void, js_notice, (const char* text), {
  if (Module.runvqNotice) Module.runvqNotice(UTF8ToString(text));
});

// Tests the same hook js_present calls, so 1 means a presented picture has somewhere to go.
EM_JS(int, js_has_screen, (), {
  return Module.runvqPresent ? 1 : 0;
});

// 0 stored, 1 the storage is full, 2 refused (no storage at all, private mode, an error).
EM_ASYNC_JS(int, js_store_file, (const char* path, const char* name), {
  if (!Module.runvqStoreFile) return 2;
  try {
    // Both pointers are read before the await suspends the C++ caller. FS.readFile takes the whole
    // file from Emscripten's file system.
    return await Module.runvqStoreFile(FS.readFile(UTF8ToString(path)), UTF8ToString(name));
  } catch (e) {
    // Reached when the file cannot be read as well as when the page's promise is rejected.
    return 2;
  }
});
// clang-format on

}  // namespace

// rgba must point to 256,000 bytes (320 * 200 * 4). The page gets a view of this memory, not a
// copy.
void PagePresent(const uint8_t* rgba) {
  js_present(rgba);
}
void PageShowText(const std::string& text) {
  js_show_text(text.c_str());
}
void PageShowPicture() {
  js_show_picture();
}
void PageScreenWords(const std::string& lines) {
  js_screen_words(lines.c_str());
}
void PageStopped(const std::string& how) {
  js_stopped(how.c_str());
}
void PageRunGame(const std::string& program) {
  js_run_game(program.c_str());
}
void PageNotice(const std::string& text) {
  js_notice(text.c_str());
}
// The cast is unchecked, so the script's 0, 1 and 2 must stay in step with StoreResult.
StoreResult PageStoreFile(const std::string& path, const std::string& name) {
  return static_cast<StoreResult>(js_store_file(path.c_str(), name.c_str()));
}
bool PageHasScreen() {
  return js_has_screen() != 0;
}
double PageNowMs() {
  return emscripten_get_now();
}
// Browser events are handled during the sleep, so state they touch may have changed on return.
void PageSleepMs(unsigned ms) {
  emscripten_sleep(ms);
}

}  // namespace host::web
