// SPDX-License-Identifier: GPL-2.0-or-later
// Standard descriptors, SIGPIPE, SIGXFSZ and the stop signals, set up once at the start of each
// program.
#include "platform/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "platform/file_system.h"
#include "platform/signals_posix.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int number) {
  if (g_stop_signal == 0) {
    g_stop_signal = 1;
    return;
  }
  // A second stop signal: the program ends at once by it, as the system's default would have
  // ended it, and the files it was writing go with it rather than stay half-written.
  platform::RemoveHeldTemporaries();
  RaiseByDefault(number);
}

struct sigaction g_inherited_pipe {};
bool g_pipe_saved = false;
// A file size limit reaches standard output and error too when they are files: the write then
// fails (and is dropped, as on a closed pipe) instead of killing the program mid-line.
struct sigaction g_inherited_file_size {};
bool g_file_size_saved = false;

}  // namespace

void PrepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open returns the lowest free descriptor, which is this one while the lower ones are open.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  g_pipe_saved = sigaction(SIGPIPE, &ignore, &g_inherited_pipe) == 0;
  g_file_size_saved = sigaction(SIGXFSZ, &ignore, &g_inherited_file_size) == 0;
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // One inherited as ignored stays so, in this program and in the game after the exec: nohup
    // and a shell's `trap '' SIGNAL` ask for that, for the program and whatever it becomes. A
    // caught one would go back to its default at the exec, and closing the terminal would end
    // the game that nohup started.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

bool StopSignalled() {
  return g_stop_signal != 0;
}

void WatchSessionEnd() {}

void RestoreInheritedSignals() {
  // Caught signals go back to their default by themselves at the exec; an ignored one would not.
  if (g_pipe_saved) sigaction(SIGPIPE, &g_inherited_pipe, nullptr);
  if (g_file_size_saved) sigaction(SIGXFSZ, &g_inherited_file_size, nullptr);
}

}  // namespace platform
