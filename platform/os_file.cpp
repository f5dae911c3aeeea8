// SPDX-License-Identifier: GPL-2.0-or-later
// An open file's ownership and a temporary's release, the same on every system; closing a
// file is the system's side.
#include "platform/file_system.h"

#include "platform/temporaries.h"

namespace platform {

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

void ReleaseTemporary(TemporaryFile& temp) {
  temp.file.Close();
  DropTemporaryRow(temp.row);
  temp.row = -1;
  temp.claim.Close();
  temp.path.clear();
}

}  // namespace platform
