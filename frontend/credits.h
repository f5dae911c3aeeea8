// SPDX-License-Identifier: GPL-2.0-or-later
// The 52 built-in credit lines of the About text.
#pragma once

#include <array>
#include <string_view>

#include "frontend/state.h"

namespace frontend {

extern const std::array<std::string_view, kCreditLines> kCreditLinesText;

}  // namespace frontend
