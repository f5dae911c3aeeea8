// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated machine's ports, timing and services.
#include "emu/emulated_machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "emu/dos_program.h"
#include "emu/game_runner.h"
#include "emu/rom_font.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"
#include "platform/programs.h"
#include "runtime/safe_files.h"
#include "runtime/system_errors.h"

namespace emu {

EmulatedMachine::EmulatedMachine(TimeSource& time, MachineEvents* events)
    : time_(time), events_(events) {}

void EmulatedMachine::SetVideoMode(uint8_t mode) {
  mode_ = mode;
  screen_.fill(0);
  dac_.Reset();
  if (mode == pc::kTextMode) text_screen_.Clear();
  if (events_ != nullptr) events_->OnVideoMode(mode);
}

void EmulatedMachine::Log(PortAccess::Direction direction, uint16_t port, uint8_t value) {
  if (log_ports_) port_log_.push_back({direction, port, value});
}

void EmulatedMachine::OutPort(uint16_t port, uint8_t value) {
  Log(PortAccess::Direction::Out, port, value);
  switch (port) {
    case pc::kDacWriteIndexPort:
      dac_.SetWriteIndex(value);
      break;
    case pc::kDacReadIndexPort:
      dac_.SetReadIndex(value);
      break;
    case pc::kDacDataPort:
      dac_.WriteData(value);
      break;
    default:
      break;
  }
}

uint8_t EmulatedMachine::ReadInputStatus() {
  bool bit = RetraceBitAt(time_.NowNs());
  if (bit == last_retrace_bit_) {
    // Every status read of the program sits in a wait loop, so reading the same value again
    // would only spin until the bit changes: sleep (or jump) to that change instead.
    time_.WaitUntilNs(NextBitChangeNs(time_.NowNs()));
    bit = !last_retrace_bit_;
  }
  last_retrace_bit_ = bit;
  if (bit) {
    ++retraces_;
    if (events_ != nullptr) events_->OnRetraceStart(retraces_);
  }
  return bit ? pc::kRetraceBit : 0;
}

uint8_t EmulatedMachine::InPort(uint16_t port) {
  uint8_t value = 0xFF;
  switch (port) {
    case pc::kDacDataPort:
      value = dac_.ReadData();
      break;
    case pc::kInputStatusPort:
      value = ReadInputStatus();
      break;
    default:
      break;
  }
  Log(PortAccess::Direction::In, port, value);
  return value;
}

uint8_t EmulatedMachine::RomFontByte(uint8_t code, int row) {
  if (code > 127 || row < 0 || row > 7) return 0;
  return kRomFont[code][static_cast<size_t>(row)];
}

void EmulatedMachine::ConsoleWrite(std::string_view text) {
  text_screen_.Write(text);
  if (echo_console_) {
    // A closed pipe or a full device on standard output loses the echo, nothing else: the
    // text screen has the text, and the next write tries again.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      std::clearerr(stdout);
    }
  }
  if (events_ != nullptr) events_->OnConsoleWrite(text);
}

namespace {

enum class ProgramFile : uint8_t { Missing, Dos, DamagedDos, Other };

ProgramFile Classify(const std::string& path) {
  platform::OsFile file;
  const runtime::FileError opened = runtime::OpenForReading(path, file);
  using runtime::FileProblem;
  if (opened.problem == FileProblem::FolderMissing || opened.problem == FileProblem::DanglingLink ||
      (opened.problem == FileProblem::Refused && (opened.err == ENOENT || opened.err == ENOTDIR))) {
    return ProgramFile::Missing;
  }
  // A file that cannot be read is left to the exec to judge, as one without the execute bit is.
  if (opened.Failed()) return ProgramFile::Other;
  std::vector<uint8_t> start(kProgramHeadBytes);
  size_t got = 0;
  if (platform::ReadAt(file, 0, start, got) != 0) return ProgramFile::Other;
  start.resize(got);
  int64_t size = 0;
  if (platform::FileSize(file, size) != 0 || size < 0) return ProgramFile::Other;
  switch (KindOfProgram(start, static_cast<uint64_t>(size))) {
    case ProgramKind::Dos:
      return ProgramFile::Dos;
    case ProgramKind::DamagedDos:
      return ProgramFile::DamagedDos;
    case ProgramKind::Other:
      break;
  }
  return ProgramFile::Other;
}

}  // namespace

pc::RunFailure EmulatedMachine::RunInPlace(const std::string& path) {
  const ProgramFile kind = Classify(path);
  if (kind == ProgramFile::Missing) return {ENOENT};
  if (events_ != nullptr) {
    if (std::optional<pc::RunFailure> failure =
            events_->RunElsewhere(path, kind == ProgramFile::Dos)) {
      return *failure;
    }
  }
  switch (kind) {
    case ProgramFile::Missing:
      return {ENOENT};
    case ProgramFile::Dos:
      return HandToDosEmulator(path);
    case ProgramFile::DamagedDos:
      // Not started at all: an emulator would hang in it, and this system would take it for
      // another kind of program.
      return {ENOEXEC,
              "it begins as a DOS program but is cut short or damaged: its header's sizes point "
              "past the end of the file"};
    case ProgramFile::Other:
      break;
  }
  return {BecomeProgram(path, {path})};
}

pc::RunFailure EmulatedMachine::HandToDosEmulator(const std::string& path) {
  // The emulator only reads the file, so it needs no execute bit.
  const std::string dir = platform::CurrentFolder();
  const std::string name = path.substr(path.find_last_of('/') + 1);
  using platform::PathForProgram;
  HandOverLook look;
  if (events_ != nullptr) look.fullscreen = events_->ShownFullScreen();
  const GameRunner runner = ChooseGameRunner(
      game_runner_, PathForProgram(dir), PathForProgram(dir + "/" + name), look, SystemFinder());
  // The game is not to blame: it is a DOS program, and what would run it did not start.
  const std::string kind = "a DOS program, which runs here only in a DOS PC emulator";
  if (!runner.problem.empty()) return {ENOEXEC, runner.problem, kind};
  if (events_ != nullptr) events_->OnGameRunner(runner.why);
  const int failure = BecomeProgram(runner.path, runner.args);
  return {
      ENOEXEC,
      "the game runner " + runner.path + " cannot be started: " + runtime::ReasonForErrno(failure),
      kind};
}

int EmulatedMachine::BecomeProgram(const std::string& path, const std::vector<std::string>& args) {
  if (events_ != nullptr) events_->BeforeRunInPlace();
  std::fflush(nullptr);
  platform::RestoreInheritedSignals();
  const int failure = platform::RunInPlace(path, args);
  platform::PrepareStandardStreams();  // still this program: a closed pipe stays harmless
  return failure;
}

}  // namespace emu
