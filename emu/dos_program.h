// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a program file is one for DOS, which only a DOS PC emulator runs here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace emu {

// How much of a file's start the decision looks at.
inline constexpr size_t kProgramHeadBytes = 64 * 1024;

enum class ProgramKind : uint8_t {
  Other,       // not for DOS: this system's program, another's, or none at all
  Dos,         // a DOS program, for a DOS PC emulator
  DamagedDos,  // one cut short, or whose header's sizes point past the file: nothing runs it
};

// start is the file's first bytes (kProgramHeadBytes, or all of a shorter file), file_bytes its
// size. A DOS program begins with MZ (or ZM) and a whole header whose sizes fit in the file; a
// Windows program begins so too, for the stub that says it needs Windows, and names its PE
// header at offset 3Ch. The older NE, LE and LX programs are run by their DOS stub or by a DOS
// extender, so they count as DOS.
ProgramKind KindOfProgram(std::span<const uint8_t> start, uint64_t file_bytes);

}  // namespace emu
