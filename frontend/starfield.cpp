// Stub until the starfield is built.
#include "frontend/starfield.h"

void PlaceStars() {}
void UpdateStarfield() {}
double NextRandom() { return 0.0; }
void ResetRandom() {}
