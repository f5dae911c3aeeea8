// SPDX-License-Identifier: GPL-2.0-or-later
// What both systems' sides share about the temporary files that replacements are written in:
// their names, and the table of those this process holds, which a signal handler can empty.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The temporaries of one file: a writer takes the first free one, so that programs writing the
// same file at once each have their own, and a replacement looks at them all for ones left
// behind.
constexpr int kTemporarySlots = 10;

// The name of temporary `slot` (0 to kTemporarySlots - 1) of the file called `name` (the last
// part of its path): "." + name + ".runvq-tmp" + the slot's digit, hidden and known by its
// marker. Where that would be longer than name_max bytes, name is cut at the start of a
// character (so that a UTF-8 name stays UTF-8), so that every name the system takes has
// temporaries it takes. In bytes on every system: a name of at most 255 bytes of UTF-8 has at
// most 255 UTF-16 units, the limit on Windows, and wine keeps the names in bytes.
std::string TemporaryName(std::string_view name, int slot, size_t name_max);

// The table of held temporaries: a row for path (the index), or -1 when the table is full or
// path too long for a row (the temporary is then left to the next replacement's clean-up).
int HoldTemporaryRow(const std::string& path);
void DropTemporaryRow(int row);
// Whether path is in a row of this process's table.
bool TemporaryRowHeld(const std::string& path);
// Calls remove on every held path. Async-signal-safe as long as remove is.
void ForEachHeldTemporary(void (*remove)(const char* path));

}  // namespace platform
