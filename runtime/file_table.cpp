// SPDX-License-Identifier: GPL-2.0-or-later
// File slots over the platform layer's files (a descriptor on POSIX, a handle on Windows), with
// the runtime's error texts for what the system refuses.
#include "runtime/file_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "runtime/file_cause.h"
#include "runtime/safe_files.h"
#include "runtime/system_errors.h"

namespace runtime {
namespace {

struct Slot {
  bool open = false;
  FileMode mode = FileMode::ReadText;
  platform::OsFile file;      // ReadText and Binary
  FileWriter writer;          // WriteText: the replacement, beside the file (or its link's target)
  std::string name;           // the name the program opened
  std::vector<uint8_t> text;  // ReadText: the chunk read last
  size_t text_pos = 0;        // ReadText: the next byte's place in text
  int64_t text_read = 0;      // ReadText: bytes of the file read so far
  bool text_ended = false;    // ReadText: the file's end (or a failed read) was met
};

std::array<Slot, kMaxFileSlots + 1>& Slots() {
  static std::array<Slot, kMaxFileSlots + 1> slots;
  return slots;
}

Slot& CheckedSlot(int16_t slot, Module module, runtime::StopSite where) {
  if (slot < 1 || slot > kMaxFileSlots) ErrorStop(RunError::IllegalFunctionCall, module, where);
  return Slots()[static_cast<size_t>(slot)];
}

Slot& OpenSlot(int16_t slot, FileMode mode, Module module, runtime::StopSite where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (!s.open || s.mode != mode) ErrorStop(RunError::BadFileMode, module, where);
  return s;
}

CommitHook& TheCommitHook() {
  static CommitHook hook;
  return hook;
}

void DropSlot(Slot& s) {
  s.file.Close();
  s.writer.Abandon();
  s.open = false;
  s.mode = FileMode::ReadText;
  s.name.clear();
  s.text.clear();
  s.text_pos = 0;
  s.text_read = 0;
  s.text_ended = false;
}

// The stop for a failure of the file layer. The runtime's message is the nearest of its own; the
// note says what the layer found, so that a FIFO or a folder in a file's place is called what it
// is rather than what its message suggests ("Bad file mode" reads as a damaged file). Of the
// system's refusals, a file that another program holds is no fault of the file or of the user's
// rights: the note says who has it.
[[noreturn]] void StopForFile(const FileError& e, Module module, runtime::StopSite where) {
  const std::string_view file = CurrentFileCause();
  if (file.empty() || (e.problem == FileProblem::Refused && e.err != ETXTBSY)) {
    ErrorStop(AsRunError(e), module, where);
  }
  ErrorStopWithNote(AsRunError(e), module, FileNote(file, Reason(e)), where);
}

[[noreturn]] void FailOpen(Slot& s, const FileError& e, Module module, runtime::StopSite where) {
  DropSlot(s);
  StopForFile(e, module, where);
}

}  // namespace

int16_t FreeFile(Module module, runtime::StopSite where) {
  for (int16_t slot = 1; slot <= kMaxFileSlots; ++slot) {
    if (!Slots()[static_cast<size_t>(slot)].open) return slot;
  }
  ErrorStop(RunError::IllegalFunctionCall, module, where);
}

bool IsOpen(int16_t slot) {
  return slot >= 1 && slot <= kMaxFileSlots && Slots()[static_cast<size_t>(slot)].open;
}

void OpenFile(int16_t slot, std::string_view name, FileMode mode, Module module,
              IfMissing if_missing, runtime::StopSite where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (s.open) ErrorStop(RunError::FileAlreadyOpen, module, where);
  DropSlot(s);
  s.mode = mode;
  s.name = std::string(name);
  // Reading opens for reading only, so that an immutable or append-only file reads like any
  // other; only a regular file (or /dev/null, which reads as empty) is read, without waiting.
  if (mode == FileMode::ReadText || (mode == FileMode::Binary && if_missing == IfMissing::Fail)) {
    if (FileError e = OpenForReading(s.name, s.file); e.Failed()) FailOpen(s, e, module, where);
  } else if (mode == FileMode::WriteText) {
    if (FileError e = s.writer.Begin(s.name, WriteMode::Replace); e.Failed()) {
      FailOpen(s, e, module, where);
    }
  } else if (int err = platform::OpenForUpdate(s.name, true, s.file); err != 0) {
    FailOpen(s, SystemRefusal(err, s.name), module, where);
  }
  s.open = true;
}

void SetCommitHook(CommitHook hook) {
  TheCommitHook() = std::move(hook);
}

void CloseFile(int16_t slot, Module module, runtime::StopSite where) {
  Slot& s = CheckedSlot(slot, module, where);
  if (!s.open) return;  // closing a closed slot is harmless, as it was
  if (s.mode == FileMode::WriteText) {
    if (FileError e = s.writer.Commit(TheCommitHook()); e.Failed()) {
      DropSlot(s);
      StopForFile(e, module, where);
    }
  }
  DropSlot(s);
}

void CloseAllFiles(Module module, runtime::StopSite where) {
  for (int16_t slot = 1; slot <= kMaxFileSlots; ++slot) {
    if (IsOpen(slot)) CloseFile(slot, module, where);
  }
}

void AbandonAllFiles() {
  for (Slot& s : Slots()) DropSlot(s);
}

namespace {

// Text is read a chunk at a time, as the reader asks for it, and never past kMaxTextBytes: a
// reader needs little of a file, and a huge or sparse one must not be read whole.
constexpr size_t kTextChunkBytes = 4096;

bool HasTextByte(Slot& s, Module module, runtime::StopSite where) {
  if (s.text_pos < s.text.size()) return true;
  if (s.text_ended) return false;
  if (s.text_read >= kMaxTextBytes) ErrorStop(RunError::OutOfMemory, module, where);
  s.text.resize(kTextChunkBytes);
  s.text_pos = 0;
  size_t got = 0;
  const bool read = platform::ReadSome(s.file, s.text, got) == 0;
  s.text.resize(read ? got : 0);
  s.text_ended = !read || got == 0;
  s.text_read += static_cast<int64_t>(s.text.size());
  return !s.text.empty();
}

}  // namespace

int ReadChar(int16_t slot, Module module, runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (!HasTextByte(s, module, where)) return -1;
  return s.text[s.text_pos++];
}

int PeekChar(int16_t slot, Module module, runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::ReadText, module, where);
  if (!HasTextByte(s, module, where)) return -1;
  return s.text[s.text_pos];
}

void WriteText(int16_t slot, std::string_view text, Module module, runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::WriteText, module, where);
  if (FileError e = s.writer.Write(text); e.Failed()) {
    DropSlot(s);
    StopForFile(e, module, where);
  }
}

size_t ReadBytesAvailable(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
                          runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  size_t done = 0;
  // A failed read gives what came before it, as the end of the file would.
  platform::ReadAt(s.file, offset, bytes, done);
  return done;
}

void ReadBytes(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
               runtime::StopSite where) {
  size_t done = ReadBytesAvailable(slot, offset, bytes, module, where);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), uint8_t{0});
}

void WriteBytes(int16_t slot, int64_t offset, std::span<const uint8_t> bytes, Module module,
                runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  if (int err = platform::WriteAllAt(s.file, offset, bytes); err != 0) {
    ErrorStop(ErrorForErrno(err), module, where);
  }
}

int64_t FileLength(int16_t slot, Module module, runtime::StopSite where) {
  Slot& s = OpenSlot(slot, FileMode::Binary, module, where);
  int64_t size = 0;
  if (platform::FileSize(s.file, size) != 0)
    ErrorStop(RunError::IllegalFunctionCall, module, where);
  return size;
}

}  // namespace runtime
