// SPDX-License-Identifier: GPL-2.0-or-later
// The runtime knew a handful of messages; each refusal of the system maps to the nearest one, and
// to the words that a message of the tools and the window says it in.
#include "runtime/system_errors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace runtime {
namespace {

struct ErrnoRow {
  int code;
  RunError error;
  const char* reason;
};

constexpr std::array kErrnoRows = {
    ErrnoRow{ENOENT, RunError::FileNotFound, "No such file or directory"},
    // The name leads nowhere: a missing or non-folder component, a dangling or looping link.
    ErrnoRow{ENOTDIR, RunError::PathNotFound, "a part of the path is not a folder"},
    ErrnoRow{ELOOP, RunError::PathNotFound, "too many levels of symbolic links"},
    ErrnoRow{ENAMETOOLONG, RunError::PathNotFound, "File name too long"},
    ErrnoRow{ENXIO, RunError::PathNotFound, "No such device or address"},
    ErrnoRow{ENODEV, RunError::PathNotFound, "No such device"},
    // The system will not let this file be touched in this way.
    ErrnoRow{EACCES, RunError::PermissionDenied, "Permission denied"},
    ErrnoRow{EPERM, RunError::PermissionDenied, "Operation not permitted"},
    ErrnoRow{EROFS, RunError::PermissionDenied, "Read-only file system"},
    ErrnoRow{EISDIR, RunError::PermissionDenied, "it is a folder, not a file"},
    // A program runs from the file, or on Windows another program holds it open without
    // sharing it (a replace has waited that out for a while first).
    ErrnoRow{ETXTBSY, RunError::PermissionDenied, "another program has the file open"},
    // A file that the system will not start as a program: the runtime's word for a file of the
    // wrong kind.
    ErrnoRow{ENOEXEC, RunError::BadFileMode, "not a program this system runs"},
    // A rename over a file that is a mount point, or across file systems: the file is there, it
    // just may not be replaced.
    ErrnoRow{EBUSY, RunError::PermissionDenied, "Device or resource busy"},
    ErrnoRow{EXDEV, RunError::PermissionDenied, "Invalid cross-device link"},
    // The data could not be stored: no space, a quota or the file size limit, or the device
    // failed to take it (a full thin pool or a network file system reports EIO).
    ErrnoRow{ENOSPC, RunError::DiskFull, "No space left on device"},
    ErrnoRow{EDQUOT, RunError::DiskFull, "Disk quota exceeded"},
    // The system's own words ("File too large") blame the file, not the limit.
    ErrnoRow{EFBIG, RunError::DiskFull, "the file size limit (ulimit -f) was reached"},
    ErrnoRow{EIO, RunError::DiskFull, "Input/output error"},
    ErrnoRow{ENOMEM, RunError::OutOfMemory, "Cannot allocate memory"},
    // No free descriptor: the runtime's way of saying that no more files can be open.
    ErrnoRow{EMFILE, RunError::IllegalFunctionCall, "Too many open files"},
    ErrnoRow{ENFILE, RunError::IllegalFunctionCall, "Too many open files in system"},
};

const ErrnoRow* RowOf(int err) {
  for (const ErrnoRow& row : kErrnoRows) {
    if (row.code == err) return &row;
  }
  return nullptr;
}

}  // namespace

RunError ErrorForErrno(int err) {
  // Any other refusal: the system did not allow the operation.
  const ErrnoRow* row = RowOf(err);
  return row != nullptr ? row->error : RunError::PermissionDenied;
}

std::string ReasonForErrno(int err) {
  const ErrnoRow* row = RowOf(err);
  return row != nullptr ? row->reason : std::strerror(err);
}

}  // namespace runtime
