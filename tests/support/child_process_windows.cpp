// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows side of the tests' child processes: CreateProcessW with the arguments quoted as
// the C runtime splits them back, standard input on NUL, and both outputs through named pipes
// read with overlapped I/O, so that one thread waits on the two and on the time limit at once
// and a child filling one pipe while this side waits on the other cannot stall either. At the
// time limit the child's job is closed, which ends whatever it started as well.
#include "tests/support/child_process_windows.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/utf8_path.h"
#include "platform/windows_support.h"
#include "tests/support/child_process.h"

namespace recorder_child {
namespace {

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
  return platform::Utf8FromPath(kBinDir / platform::PathFromUtf8(name + ".exe"));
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

StartedChild StartChild(const std::vector<std::string>& all, const std::filesystem::path& dir,
                        HANDLE in, HANDLE out, HANDLE err, DWORD flags) {
  StartedChild child;
  auto failed = [&child] {
    child.error = GetLastError();
    return std::move(child);
  };
  // Without a list the child would inherit every inheritable handle of this process: those of
  // another child being started at the time, and so also the end of a pipe that test reads.
  std::vector<HANDLE> given;
  for (HANDLE h : {in, out, err}) {
    if (h != nullptr && std::find(given.begin(), given.end(), h) == given.end()) given.push_back(h);
  }
  SIZE_T list_bytes = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_bytes);
  std::vector<char> list(list_bytes);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_bytes)) return failed();
  // A list may not be empty; with no handle to give, none is inherited at all.
  const bool listed =
      given.empty() ||
      UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, given.data(),
                                given.size() * sizeof(HANDLE), nullptr, nullptr);
  child.job.Reset(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!listed || !child.job ||
      !SetInformationJobObject(child.job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits)) {
    DeleteProcThreadAttributeList(attributes);
    return failed();
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = err;
  startup.lpAttributeList = attributes;
  std::wstring line = platform::CommandLine(all);
  PROCESS_INFORMATION started{};
  // Suspended until it is in the job, so that nothing it starts escapes the job.
  const bool made =
      CreateProcessW(platform::Wide(all.at(0)).c_str(), line.data(), nullptr, nullptr,
                     !given.empty(), EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED | flags,
                     nullptr, dir.wstring().c_str(), &startup.StartupInfo, &started);
  if (!made) {
    DeleteProcThreadAttributeList(attributes);
    return failed();
  }
  DeleteProcThreadAttributeList(attributes);
  child.process.Reset(started.hProcess);
  Handle thread(started.hThread);
  if (!AssignProcessToJobObject(child.job.get(), child.process.get())) {
    const DWORD error = GetLastError();
    TerminateProcess(child.process.get(), 1);
    child.process.Close();
    child.error = error;
    return child;
  }
  ResumeThread(thread.get());
  return child;
}

Outcome RunChildProcess(const ChildRun& run) {
  Outcome outcome;
  OutputPipe pipes[2];
  if (!pipes[0].Open(&outcome.out) || !pipes[1].Open(&outcome.err)) return outcome;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle null_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherited, OPEN_EXISTING, 0, nullptr));
  if (!null_input) return outcome;

  StartedChild child =
      StartChild(run.all, run.dir, null_input.get(), pipes[0].childs.get(), pipes[1].childs.get());
  if (!child.process) {
    // As the POSIX side's child says it: a folder it cannot enter is the set-up's failure.
    outcome.setup_failed = child.error == ERROR_DIRECTORY;
    outcome.exit_status = outcome.setup_failed ? kSetupFailed : kNotStarted;
    outcome.err = "cannot start " + run.all.at(0) + ": system error " + std::to_string(child.error);
    return outcome;
  }
  const Handle& process = child.process;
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
  if (outcome.timed_out) TerminateJobObject(child.job.get(), 1);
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
