// SPDX-License-Identifier: GPL-2.0-or-later
// The system's refusals (errno values) in the runtime's words: one table for every file operation.
#pragma once

#include <string>

#include "runtime/error_stop.h"

namespace runtime {

// ENOENT gives "File not found"; the file layer tells a folder that is gone apart itself.
RunError ErrorForErrno(int err);
// The refusal as the reason in a message ("cannot write PATH: REASON").
std::string ReasonForErrno(int err);

}  // namespace runtime
