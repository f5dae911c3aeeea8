// SPDX-License-Identifier: GPL-2.0-or-later
// The 80 x 25 text screen of mode 3, as the console writes to it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace emu {

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextScreen() { Clear(); }
  void Clear();
  // Carriage return, line feed and printable bytes; the screen scrolls at its bottom.
  void Write(std::string_view text);
  // Row r without its trailing spaces.
  std::string Row(int r) const;
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }

 private:
  void LineFeed();
  std::array<std::array<char, kColumns>, kRows> cells_{};
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

}  // namespace emu
