// SPDX-License-Identifier: GPL-2.0-or-later
// The starfield behind the menu: 2,401 stars flying toward the viewer.
#pragma once

namespace frontend {

void PlaceStars();
void UpdateStarfield();

}  // namespace frontend
