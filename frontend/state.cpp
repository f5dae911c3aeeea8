// The front end's global state.
#include "frontend/state.h"

std::array<uint8_t, gfx::kPictureBytes> FrameBuffer{};
SpriteWords SpriteSheet;
SpriteWords SpriteIndex;
SettingsRecord Settings{};
runtime::FixedArray<Star, 0, 2400, runtime::Module::RUNVQ> stars;
runtime::FixedArray<std::string, 0, 100, runtime::Module::RUNVQ> CreditsText;
MenuBoxRecord MenuBox{};
int16_t quitFlag = 0;
MenuScreen screen = MenuScreen::MainMenu;
int16_t mainSelection = 0;
int16_t subSelection = 0;
std::string startPalette(gfx::kDacBytes, '\0');

void ResetFrontEndState() {
  FrameBuffer.fill(0);
  SpriteSheet = SpriteWords();
  SpriteIndex = SpriteWords();
  Settings = {};
  stars.Fill({});
  CreditsText.Fill(std::string());
  MenuBox = {};
  quitFlag = 0;
  screen = MenuScreen::MainMenu;
  mainSelection = 0;
  subSelection = 0;
  startPalette.assign(gfx::kDacBytes, '\0');
}
