// SPDX-License-Identifier: GPL-2.0-or-later
// The MZ header's signature and the offset of a newer header behind it.
#include "host/emulated/dos_program.h"

namespace emu {
namespace {

constexpr size_t kNewHeaderOffsetAt = 0x3C;

}  // namespace

bool IsDosProgram(std::span<const uint8_t> start) {
  if (start.size() < 2) return false;
  const bool mz = (start[0] == 'M' && start[1] == 'Z') || (start[0] == 'Z' && start[1] == 'M');
  if (!mz) return false;
  if (start.size() < kNewHeaderOffsetAt + 4) return true;
  const uint32_t offset = static_cast<uint32_t>(start[kNewHeaderOffsetAt]) |
                          static_cast<uint32_t>(start[kNewHeaderOffsetAt + 1]) << 8 |
                          static_cast<uint32_t>(start[kNewHeaderOffsetAt + 2]) << 16 |
                          static_cast<uint32_t>(start[kNewHeaderOffsetAt + 3]) << 24;
  // A plain DOS program may hold anything there; only a PE signature where it points makes the
  // file a Windows program.
  if (offset > start.size() - 4) return true;
  const bool pe = start[offset] == 'P' && start[offset + 1] == 'E' && start[offset + 2] == 0 &&
                  start[offset + 3] == 0;
  return !pe;
}

}  // namespace emu
