// Stub until the sprite sheet is built.
#include "frontend/sprite_sheet.h"

void LoadSpriteSheet(const std::string&, SpriteWords&) {}
void BuildSpriteIndex(const SpriteWords&, SpriteWords&) {}
std::span<const uint8_t> SpriteRecord(int16_t) { return {}; }
