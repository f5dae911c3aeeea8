// SPDX-License-Identifier: GPL-2.0-or-later
// The numbered file table: slots from 1 upward, three ways of opening a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include "runtime/stop_site.h"

#include "runtime/error_stop.h"
#include "runtime/safe_files.h"

namespace runtime {

enum class FileMode : uint8_t {
  ReadText,   // missing file: "File not found"; only a regular file (or /dev/null) is read
  WriteText,  // replaces the file when the slot is closed: written beside it, then renamed over it
  Binary,     // reading and writing bytes; bytes past the end read as 0
};

// What a binary open does with a missing file: the language runtime created it empty; the
// loaders of this program ask for it to exist instead, so that reading never leaves a file behind.
// Such a file is only read: it is opened for reading only, and like a text file it must be a
// regular file (or /dev/null), else "Bad file mode".
enum class IfMissing : uint8_t { Create, Fail };

// A text read goes no further into a file than this; past it, "Out of memory".
inline constexpr int64_t kMaxTextBytes = 64 * 1024;

inline constexpr int16_t kMaxFileSlots = 255;

// The lowest slot that is not open.
int16_t FreeFile(Module module, runtime::StopSite where = {});
bool IsOpen(int16_t slot);

void OpenFile(int16_t slot, std::string_view name, FileMode mode, Module module,
              IfMissing if_missing = IfMissing::Create, runtime::StopSite where = {});

// Closing a WriteText slot commits the new contents (flush, then rename over the old file).
void CloseFile(int16_t slot, Module module, runtime::StopSite where = {});
// A host that keeps files somewhere beyond the process (the browser's storage) stores each
// replacement there before it takes the old file's place (CommitHook in runtime/safe_files.h). A
// failure drops the replacement, and the close ends in the error stop as a failed write does.
void SetCommitHook(CommitHook hook);

// Closes every open file, as a normal close does.
void CloseAllFiles(Module module, runtime::StopSite where = {});
// Closes every open file without committing any replacement: the error stop's way.
void AbandonAllFiles();

// ReadText: the next byte of the file, or -1 at its end. The file is read as far as asked.
int ReadChar(int16_t slot, Module module, runtime::StopSite where = {});
int PeekChar(int16_t slot, Module module, runtime::StopSite where = {});

// WriteText: appends text; "Disk full" when space or the file size limit runs out.
void WriteText(int16_t slot, std::string_view text, Module module, runtime::StopSite where = {});

// Binary: reads bytes.size() bytes from offset; what lies past the end of the file reads as 0.
void ReadBytes(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
               runtime::StopSite where = {});
// Binary: the number of bytes actually in the file from offset (at most bytes.size()), no zero
// fill.
size_t ReadBytesAvailable(int16_t slot, int64_t offset, std::span<uint8_t> bytes, Module module,
                          runtime::StopSite where = {});
void WriteBytes(int16_t slot, int64_t offset, std::span<const uint8_t> bytes, Module module,
                runtime::StopSite where = {});
int64_t FileLength(int16_t slot, Module module, runtime::StopSite where = {});

}  // namespace runtime
