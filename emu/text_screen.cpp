// SPDX-License-Identifier: GPL-2.0-or-later
// Console output onto the emulated text screen.
#include "emu/text_screen.h"

#include <algorithm>

namespace emu {

void TextScreen::Clear() {
  for (auto& row : cells_) row.fill(' ');
  cursor_row_ = cursor_column_ = 0;
}

void TextScreen::LineFeed() {
  if (++cursor_row_ == kRows) {
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
    cursor_row_ = kRows - 1;
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      cursor_column_ = 0;
    } else if (c == '\n') {
      // The runtime's line end is CR LF; a bare LF from the port means the same.
      cursor_column_ = 0;
      LineFeed();
    } else {
      cells_[static_cast<size_t>(cursor_row_)][static_cast<size_t>(cursor_column_)] = c;
      if (++cursor_column_ == kColumns) {
        cursor_column_ = 0;
        LineFeed();
      }
    }
  }
}

std::string TextScreen::Row(int r) const {
  const auto& row = cells_[static_cast<size_t>(r)];
  std::string s(row.begin(), row.end());
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace emu
