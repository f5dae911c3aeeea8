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

webhost::WebHost* g_host = nullptr;

}  // namespace

// The page's keydown handler and touch buttons call this; see WebHost::KeyDown.
extern "C" EMSCRIPTEN_KEEPALIVE int runvq_key_down(const char* code, const char* key, int ctrl,
                                                   int alt) {
  return g_host != nullptr ? g_host->KeyDown(code, key, ctrl != 0, alt != 0) : 0;
}

int main(int argc, char** argv) {
  webhost::PageOptions options;
  std::string problem = webhost::ParsePageQuery(argc > 1 ? argv[1] : "", options);
  if (!problem.empty()) {
    std::fprintf(stderr, "runvq: %s\n", problem.c_str());
    webhost::PageStopped("stopped: bad query");
    return 2;
  }
  if (std::string failed = webhost::StageFiles(); !failed.empty()) {
    std::fprintf(stderr, "runvq: cannot stage the bundled files: %s\n", failed.c_str());
    return 1;
  }
  webhost::WebHost host(std::move(options));
  g_host = &host;
  const int status = frontend::RunVqOn(host.Machine());
  g_host = nullptr;
  host.Finish(status);
  return status;
}
