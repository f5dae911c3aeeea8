// SPDX-License-Identifier: GPL-2.0-or-later
// runvq in a browser page (and under Node for the benchmark): the menu program on the web host.
// The page passes its query string as the one argument.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "frontend/program.h"
#include "host/web/page.h"
#include "host/web/web_host.h"

namespace {

host::web::WebHost* g_host = nullptr;

}  // namespace

// The page's keydown handler and touch buttons call this; see WebHost::KeyDown.
// modifiers: 1 Ctrl, 2 Alt, 4 Shift, 8 Caps Lock.
extern "C" EMSCRIPTEN_KEEPALIVE int runvq_key_down(const char* code, const char* key,
                                                   int modifiers) {
  if (g_host == nullptr) return 0;
  return g_host->KeyDown(code, key, (modifiers & 1) != 0, (modifiers & 2) != 0,
                         {(modifiers & 4) != 0, (modifiers & 8) != 0});
}

int main(int argc, char** argv) {
  host::web::PageOptions options;
  std::string problem = host::web::ParsePageQuery(argc > 1 ? argv[1] : "", options);
  if (!problem.empty()) {
    std::fprintf(stderr, "runvq: %s\n", problem.c_str());
    host::web::PageStopped("stopped: bad query");
    return 2;
  }
  // Every parameter the page does not take, in one notice: the page shows one line at a time.
  std::string names;
  for (const std::string& name : options.ignored) {
    names += (names.empty() ? "'" : ", '") + name + "'";
  }
  if (!names.empty()) {
    std::fprintf(stderr,
                 "runvq: ignoring %s in the address: the page takes frames=N and keys=R:NAME,...\n",
                 names.c_str());
    host::web::PageNotice("Ignoring " + names + " in the address (the page takes frames and keys)");
  }
  if (std::string failed = host::web::StageFiles(); !failed.empty()) {
    std::fprintf(stderr, "runvq: cannot stage the bundled files: %s\n", failed.c_str());
    return 1;
  }
  host::web::WebHost host(std::move(options));
  g_host = &host;
  const int status =
      frontend::RunVqOn(host.Machine(), {host.StopKeyWaiter(), host::web::WebHost::SaveHook()});
  g_host = nullptr;
  host.Finish(status);
  return status;
}
