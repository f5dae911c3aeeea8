// SPDX-License-Identifier: GPL-2.0-or-later
// Temporary names that fit wherever their file's name fits, and the table a crash handler or a
// second stop signal empties, made of fixed rows and atomic flags so that a handler can read it
// while another thread changes it.
#include "platform/temporaries.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

constexpr std::string_view kMarker = ".runvq-tmp";

// A UTF-8 continuation byte: a cut before it would split a character.
bool Continues(char c) {
  return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

// Rows of a fixed size: a handler may not allocate. A path longer than a row is not held.
constexpr int kRows = 16;
constexpr size_t kRowBytes = 4096;

enum RowState : int { kFree, kFilling, kHeld };

struct Row {
  std::atomic<int> state{kFree};
  char path[kRowBytes];
};

Row g_rows[kRows];
// Between the program's own threads; a handler reads the flags alone.
std::mutex g_rows_change;

}  // namespace

std::string TemporaryName(std::string_view name, int slot, size_t name_max) {
  const size_t extra = 1 + kMarker.size() + 1;
  size_t keep = name.size();
  while (keep > 0 && keep + extra > name_max) {
    --keep;
    while (keep > 0 && Continues(name[keep])) --keep;
  }
  std::string temp = ".";
  temp.append(name.substr(0, keep)).append(kMarker);
  temp.push_back(static_cast<char>('0' + slot));
  return temp;
}

int HoldTemporaryRow(const std::string& path) {
  if (path.size() >= kRowBytes) return -1;
  const std::lock_guard lock(g_rows_change);
  for (int i = 0; i < kRows; ++i) {
    int expected = kFree;
    if (!g_rows[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_rows[i].path, path.c_str(), path.size() + 1);
    g_rows[i].state.store(kHeld);
    return i;
  }
  return -1;
}

void DropTemporaryRow(int row) {
  if (row < 0 || row >= kRows) return;
  const std::lock_guard lock(g_rows_change);
  g_rows[row].state.store(kFree);
}

bool TemporaryRowHeld(const std::string& path) {
  const std::lock_guard lock(g_rows_change);
  for (const Row& row : g_rows) {
    if (row.state.load() == kHeld && path == row.path) return true;
  }
  return false;
}

void ForEachHeldTemporary(void (*remove)(const char* path)) {
  for (Row& row : g_rows) {
    if (row.state.load() == kHeld) remove(row.path);
  }
}

}  // namespace platform
