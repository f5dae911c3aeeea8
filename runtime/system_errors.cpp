// SPDX-License-Identifier: GPL-2.0-or-later
// The runtime knew a handful of messages; each refusal of the system maps to the nearest one.
#include "runtime/system_errors.h"

#include <array>
#include <cerrno>
#include <utility>

namespace runtime {
namespace {

constexpr std::array kErrnoMessages = {
    std::pair{ENOENT, RunError::FileNotFound},
    // The name leads nowhere: a missing or non-folder component, a dangling or looping link.
    std::pair{ENOTDIR, RunError::PathNotFound},
    std::pair{ELOOP, RunError::PathNotFound},
    std::pair{ENAMETOOLONG, RunError::PathNotFound},
    std::pair{ENXIO, RunError::PathNotFound},
    std::pair{ENODEV, RunError::PathNotFound},
    // The system will not let this file be touched in this way.
    std::pair{EACCES, RunError::PermissionDenied},
    std::pair{EPERM, RunError::PermissionDenied},
    std::pair{EROFS, RunError::PermissionDenied},
    std::pair{EISDIR, RunError::PermissionDenied},
    std::pair{ETXTBSY, RunError::PermissionDenied},
    // A rename over a file that is a mount point, or across file systems: the file is there, it
    // just may not be replaced.
    std::pair{EBUSY, RunError::PermissionDenied},
    std::pair{EXDEV, RunError::PermissionDenied},
    // The data could not be stored: no space, a quota or the file size limit, or the device
    // failed to take it (a full thin pool or a network file system reports EIO).
    std::pair{ENOSPC, RunError::DiskFull},
    std::pair{EDQUOT, RunError::DiskFull},
    std::pair{EFBIG, RunError::DiskFull},
    std::pair{EIO, RunError::DiskFull},
    std::pair{ENOMEM, RunError::OutOfMemory},
    // No free descriptor: the runtime's way of saying that no more files can be open.
    std::pair{EMFILE, RunError::IllegalFunctionCall},
    std::pair{ENFILE, RunError::IllegalFunctionCall},
};

}  // namespace

RunError ErrorForErrno(int err) {
  for (const auto& [code, error] : kErrnoMessages) {
    if (code == err) return error;
  }
  // Any other refusal: the system did not allow the operation.
  return RunError::PermissionDenied;
}

}  // namespace runtime
