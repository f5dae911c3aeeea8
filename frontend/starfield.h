// The starfield behind the menu: 2,401 stars flying toward the viewer.
#pragma once

void PlaceStars();
void UpdateStarfield();
// The fixed-seed generator: the same sequence of numbers in [0, 1) on every run.
double NextRandom();
void ResetRandom();
