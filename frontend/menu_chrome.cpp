// Stub until the menu frame is built.
#include "frontend/menu_chrome.h"

void MoveMenuBox(int16_t, int16_t, int16_t, int16_t) {}
void DrawMenuChrome() {}
