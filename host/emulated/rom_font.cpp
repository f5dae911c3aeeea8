// Placeholder glyphs: a hollow box for every printable code until the font is drawn.
#include "host/emulated/rom_font.h"

namespace emu {
namespace {

constexpr std::array<std::array<uint8_t, 8>, 128> MakeFont() {
  std::array<std::array<uint8_t, 8>, 128> font{};
  for (int code = 33; code < 127; ++code) {
    font[code] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
  }
  return font;
}

}  // namespace

const std::array<std::array<uint8_t, 8>, 128> kRomFont = MakeFont();

}  // namespace emu
