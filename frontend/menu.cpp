// Stub until the menu is built.
#include "frontend/menu.h"

void MenuStep() {}
std::string ReadMenuKey() { return {}; }
