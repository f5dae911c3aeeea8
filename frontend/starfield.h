// The starfield behind the menu: 2,401 stars flying toward the viewer.
#pragma once

void PlaceStars();
void UpdateStarfield();
