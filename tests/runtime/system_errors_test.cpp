// SPDX-License-Identifier: GPL-2.0-or-later
// Each refusal of the system reads as the nearest of the runtime's messages.
#include "runtime/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using runtime::RunError;

struct ErrnoCase {
  int err;
  const char* text;
};

TEST(ErrnoMessages, EachRefusalHasTheNearestMessage) {
  const ErrnoCase cases[] = {
      {ENOENT, "File not found"},
      {ENOTDIR, "Path not found"},
      {ELOOP, "Path not found"},
      {ENAMETOOLONG, "Path not found"},
      {EACCES, "Permission denied"},
      {EPERM, "Permission denied"},
      {EROFS, "Permission denied"},
      {EISDIR, "Permission denied"},
      {ETXTBSY, "Permission denied"},
      // Not a program to start.
      {ENOEXEC, "Bad file mode"},
      // A rename over a mount point, or across file systems: not a missing path.
      {EBUSY, "Permission denied"},
      {EXDEV, "Permission denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      {EFBIG, "Disk full"},
      // A write or fsync that the device failed: not a permission.
      {EIO, "Disk full"},
      {ENOMEM, "Out of memory"},
      {EMFILE, "Illegal function call"},
      {ENFILE, "Illegal function call"},
      // Anything else the system refuses.
      {EINVAL, "Permission denied"},
      {EOPNOTSUPP, "Permission denied"},
  };
  for (const ErrnoCase& c : cases) {
    EXPECT_EQ(runtime::ErrorText(runtime::ErrorForErrno(c.err)), c.text) << "errno " << c.err;
  }
}

}  // namespace
