// SPDX-License-Identifier: GPL-2.0-or-later
// vq.cfg: one integer a setting, read as text items at start-up, written back one a line, in
// the order of the settings table.
#include "frontend/settings_file.h"

#include <cstdint>
#include <string>

#include "frontend/options_rows.h"
#include "frontend/state.h"
#include "pc/start_up_files.h"
#include "runtime/error_stop.h"
#include "runtime/file_cause.h"
#include "runtime/file_table.h"

namespace frontend {

namespace {

constexpr int16_t kSettingsSlot = 1;
using pc::kSettingsFile;
constexpr auto kModule = runtime::Module::RUNVQ;

constexpr int kEnd = -1;
constexpr int kCr = '\r';
constexpr int kLf = '\n';

void SkipSpaces() {
  while (runtime::PeekChar(kSettingsSlot, kModule, runtime::Site(1)) == ' ')
    runtime::ReadChar(kSettingsSlot, kModule, runtime::Site(2));
}

// One item of the text: up to a comma, a space or a CR. A lone LF does not end an item; it stays
// in it and is passed over when the number is read.
std::string ReadItem() {
  SkipSpaces();
  if (runtime::PeekChar(kSettingsSlot, kModule, runtime::Site(3)) == kEnd) {
    runtime::ErrorStop(runtime::RunError::InputPastEndOfFile, kModule, runtime::Site(4));
  }
  std::string item;
  for (;;) {
    int c = runtime::PeekChar(kSettingsSlot, kModule, runtime::Site(5));
    if (c == kEnd || c == ',' || c == ' ' || c == kCr) break;
    item.push_back(static_cast<char>(runtime::ReadChar(kSettingsSlot, kModule, runtime::Site(6))));
  }
  SkipSpaces();
  int next = runtime::PeekChar(kSettingsSlot, kModule, runtime::Site(7));
  if (next == ',') {
    runtime::ReadChar(kSettingsSlot, kModule, runtime::Site(8));
  } else if (next == kCr) {
    runtime::ReadChar(kSettingsSlot, kModule, runtime::Site(9));
    if (runtime::PeekChar(kSettingsSlot, kModule, runtime::Site(10)) == kLf)
      runtime::ReadChar(kSettingsSlot, kModule, runtime::Site(11));
  }
  return item;
}

// An optional sign, then digits; LFs are passed over, and whatever follows the digits is
// ignored. An empty item, or one that does not begin with a number, is refused ("Bad file mode"):
// it is what a file whose line ends lost their CR, or that starts with a byte-order mark, reads
// as, and reading it as 0 would silently store wrong settings at the next save.
int16_t ItemValue(const std::string& item) {
  bool negative = false;
  bool sign_allowed = true;
  bool any_digit = false;
  int32_t magnitude = 0;
  for (char c : item) {
    if (c == kLf) continue;
    if (sign_allowed && (c == '-' || c == '+')) {
      negative = c == '-';
      sign_allowed = false;
      continue;
    }
    if (c < '0' || c > '9') break;
    sign_allowed = false;
    any_digit = true;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > 32768)
      runtime::ErrorStop(runtime::RunError::Overflow, kModule, runtime::Site(12));
  }
  if (!any_digit) runtime::ErrorStop(runtime::RunError::BadFileMode, kModule, runtime::Site(13));
  int32_t value = negative ? -magnitude : magnitude;
  if (value > 32767) runtime::ErrorStop(runtime::RunError::Overflow, kModule, runtime::Site(14));
  return static_cast<int16_t>(value);
}

int16_t ReadValue() {
  return ItemValue(ReadItem());
}

// A space or "-", the digits, one space, CR LF.
std::string SettingsLine(int16_t value) {
  int32_t wide = value;
  std::string line = wide < 0 ? "-" : " ";
  line += std::to_string(wide < 0 ? -wide : wide);
  line += " \r\n";
  return line;
}

}  // namespace

void ReadSettings() {
  runtime::FileCause cause(kSettingsFile);
  runtime::OpenFile(kSettingsSlot, kSettingsFile, runtime::FileMode::ReadText, kModule,
                    runtime::IfMissing::Create, runtime::Site(15));
  for (const OptionsRow& r : kOptionsRows) state.Settings.*r.setting = ReadValue();
  runtime::CloseFile(kSettingsSlot, kModule, runtime::Site(16));
}

void WriteSettings() {
  runtime::FileCause cause(kSettingsFile);
  runtime::OpenFile(kSettingsSlot, kSettingsFile, runtime::FileMode::WriteText, kModule,
                    runtime::IfMissing::Create, runtime::Site(17));
  for (const OptionsRow& r : kOptionsRows) {
    runtime::WriteText(kSettingsSlot, SettingsLine(state.Settings.*r.setting), kModule,
                       runtime::Site(18));
  }
  runtime::CloseFile(kSettingsSlot, kModule, runtime::Site(19));
}

}  // namespace frontend
