// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a program file is one for DOS, which only a DOS PC emulator runs here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace emu {

// How much of a file's start the decision looks at.
inline constexpr size_t kProgramHeadBytes = 64 * 1024;

// start is the file's first bytes (kProgramHeadBytes, or all of a shorter file). A DOS program
// begins with MZ (or ZM); a Windows program begins so too, for the stub that says it needs
// Windows, and names its PE header at offset 3Ch. The older NE, LE and LX programs are run by
// their DOS stub or by a DOS extender, so they count as DOS.
bool IsDosProgram(std::span<const uint8_t> start);

}  // namespace emu
