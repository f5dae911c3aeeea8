// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows side of the tests' child processes: CreateProcessW with the arguments quoted as
// the C runtime splits them back, standard input on NUL, and both outputs through named pipes
// read with overlapped I/O, so that one thread waits on the two and on the time limit at once
// and a child filling one pipe while this side waits on the other cannot stall either.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>

#include "runtime/platform/windows_support.h"
#include "runtime/utf8_path.h"
#include "tests/support/child_process.h"

namespace recorder_child {
namespace {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Reset(HANDLE h) {
    Close();
    h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
  }
  void Close() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// One output of the child: the pipe's end this process reads, and the end the child inherits.
struct OutputPipe {
  Handle ours;
  Handle childs;
  Handle event;
  OVERLAPPED overlapped{};
  char buffer[4096];
  bool reading = false;  // a read is under way
  std::string* sink = nullptr;

  bool Open(std::string* to) {
    static std::atomic<unsigned> serial{0};
    sink = to;
    // A name of this process's own; the first instance, so that no other program made it.
    const std::wstring name = L"\\\\.\\pipe\\runvq-test-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(serial++);
    ours.Reset(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        64 * 1024, 0, nullptr));
    if (!ours) return false;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    childs.Reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    overlapped.hEvent = event.get();
    return childs && event;
  }

  // Starts the next read; false when the child's end is closed.
  bool Start() {
    overlapped = OVERLAPPED{};
    overlapped.hEvent = event.get();
    reading = ReadFile(ours.get(), buffer, sizeof buffer, nullptr, &overlapped) ||
              GetLastError() == ERROR_IO_PENDING;
    return reading;
  }

  // Takes the read that has ended and starts the next; false at the end of the output.
  bool Take() {
    DWORD n = 0;
    reading = false;
    if (!GetOverlappedResult(ours.get(), &overlapped, &n, FALSE)) return false;
    sink->append(buffer, n);
    return Start();
  }

  // Cancels a read still under way and waits until the system has let go of the buffer.
  void Stop() {
    if (!reading) return;
    CancelIoEx(ours.get(), &overlapped);
    DWORD n = 0;
    if (GetOverlappedResult(ours.get(), &overlapped, &n, TRUE)) sink->append(buffer, n);
    reading = false;
  }
};

// The build's programs as a name with its drive: the tests change their current folder to one
// in the temporary folder, which may be on another drive than the build (under wine, C: and Z:).
const std::filesystem::path kBinDir = std::filesystem::absolute(RUNVQ_BIN_DIR);

}  // namespace

std::string ProgramOfBuild(const std::string& name) {
  return runtime::Utf8FromPath(kBinDir / runtime::PathFromUtf8(name + ".exe"));
}

// An ELF header's identification for a 64-bit x86 Linux program, and no more: a whole one wine
// would start as a program of its host.
std::string ProgramOfAnotherSystem() {
  std::string bytes(64, '\0');
  bytes.replace(0, 7,
                "\x7f"
                "ELF\x02\x01\x01");
  bytes[16] = 2;     // an executable
  bytes[18] = 0x3E;  // for x86-64
  return bytes;
}

Outcome RunChildProcess(const ChildRun& run) {
  Outcome outcome;
  OutputPipe pipes[2];
  if (!pipes[0].Open(&outcome.out) || !pipes[1].Open(&outcome.err)) return outcome;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle null_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherited, OPEN_EXISTING, 0, nullptr));
  if (!null_input) return outcome;

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.get();
  startup.hStdOutput = pipes[0].childs.get();
  startup.hStdError = pipes[1].childs.get();
  std::wstring line = runtime::platform::CommandLine(run.all);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(runtime::platform::Wide(run.all.at(0)).c_str(), line.data(), nullptr, nullptr,
                      TRUE, 0, nullptr, run.dir.wstring().c_str(), &startup, &started)) {
    // As the POSIX side's child says it: a folder it cannot enter is the set-up's failure.
    const DWORD error = GetLastError();
    outcome.setup_failed = error == ERROR_DIRECTORY;
    outcome.exit_status = outcome.setup_failed ? kSetupFailed : kNotStarted;
    outcome.err = "cannot start " + run.all.at(0) + ": system error " + std::to_string(error);
    return outcome;
  }
  Handle process(started.hProcess);
  CloseHandle(started.hThread);
  // Only the child holds the ends it writes, so that its exit ends both outputs.
  for (OutputPipe& p : pipes) p.childs.Close();
  null_input.Close();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_s);
  auto left_ms = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<DWORD>(left.count()) : DWORD{0};
  };
  for (OutputPipe& p : pipes) p.Start();
  while (pipes[0].reading || pipes[1].reading) {
    HANDLE events[2];
    OutputPipe* owners[2];
    DWORD n = 0;
    for (OutputPipe& p : pipes) {
      if (!p.reading) continue;
      events[n] = p.event.get();
      owners[n++] = &p;
    }
    const DWORD waited = WaitForMultipleObjects(n, events, FALSE, left_ms());
    if (waited == WAIT_TIMEOUT) {
      outcome.timed_out = true;
      break;
    }
    if (waited >= WAIT_OBJECT_0 + n) break;
    owners[waited - WAIT_OBJECT_0]->Take();
  }
  // Both outputs ended, but the child may still run (it closed them): the time limit holds.
  if (!outcome.timed_out && WaitForSingleObject(process.get(), left_ms()) == WAIT_TIMEOUT) {
    outcome.timed_out = true;
  }
  if (outcome.timed_out) TerminateProcess(process.get(), 1);
  for (OutputPipe& p : pipes) p.Stop();
  WaitForSingleObject(process.get(), INFINITE);
  if (outcome.timed_out) return outcome;

  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  // An unhandled exception ends a process with its code (0xC0000005, an access violation): what
  // a signal is on POSIX, so that a test asking "no signal" hears of a crash.
  if ((code & 0xF0000000u) == 0xC0000000u) {
    outcome.signal = static_cast<int>(code);
  } else {
    outcome.exit_status = static_cast<int>(code);
    outcome.setup_failed = outcome.exit_status == kSetupFailed;
  }
  return outcome;
}

}  // namespace recorder_child
