// SPDX-License-Identifier: GPL-2.0-or-later
// An open file's ownership, the same on every system; closing it is the system's side.
#include "runtime/platform/file_system.h"

namespace runtime::platform {

OsFile::~OsFile() {
  Close();
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

}  // namespace runtime::platform
