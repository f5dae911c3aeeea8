// SPDX-License-Identifier: GPL-2.0-or-later
// The four places of the menu frame, as the menu sets them for its screens.
#pragma once

#include "frontend/state.h"

namespace frontend {

inline constexpr Corners kMenuRectangle{60, 40, 260, 160};
inline constexpr Corners kOptionsRectangle{20, 40, 300, 190};
inline constexpr Corners kAboutRectangle{20, 40, 290, 180};
inline constexpr Corners kQuitRectangle{100, 80, 220, 110};

}  // namespace frontend
