// SPDX-License-Identifier: GPL-2.0-or-later
// The front end's one state.
#include "frontend/state.h"

namespace frontend {

FrontEndState state;

}  // namespace frontend
