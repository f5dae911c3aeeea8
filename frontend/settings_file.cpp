// Stub until the settings file is built.
#include "frontend/settings_file.h"

#include "frontend/state.h"

void ReadSettings() { Settings = {100, 60, 50, 2400, 960}; }
void WriteSettings() {}
