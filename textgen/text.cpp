// Stub until the text library is built.
#include "textgen/text.h"

void DrawText(uint8_t*, const int16_t&, const int16_t&, const std::string&, const int16_t&,
              const int16_t&) {}
void DrawTextScaled(uint8_t*, const int16_t&, const int16_t&, const std::string&, const int16_t&,
                    const int16_t&, const int16_t&, const int16_t&) {}
void DrawTextTranslucent(uint8_t*, const int16_t&, const int16_t&, const std::string&,
                         const int16_t&, const int16_t&, const int16_t&, const int16_t&) {}
