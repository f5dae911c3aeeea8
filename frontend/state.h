// The front end's global state: made once at start-up, fixed in size, alive until the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/machine.h"
#include "runtime/checked_array.h"
#include "runtime/error_stop.h"

struct SettingsRecord {
  int16_t stars;
  int16_t explosions;
  int16_t particles;
  int16_t speedDelay;
  int16_t menuStars;
  bool operator==(const SettingsRecord&) const = default;
};

struct Star {
  int16_t x;
  int16_t y;
  int16_t z;
};

struct Corners {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
  bool operator==(const Corners&) const = default;
};

struct MenuBoxRecord {
  Corners current;
  Corners target;
};

enum class MenuScreen : int16_t {
  MainMenu = 0,
  NewPlayer = 1,
  LoadPlayer = 2,
  Options = 3,
  About = 4,
  QuitQuestion = 5,
};

inline constexpr int kCreditsLineLength = 30;
inline constexpr int kCreditLines = 52;

using SpriteWords = runtime::CheckedArray<int16_t, runtime::Module::RUNVQ>;

extern std::array<uint8_t, gfx::kPictureBytes> FrameBuffer;
extern SpriteWords SpriteSheet;
extern SpriteWords SpriteIndex;
extern SettingsRecord Settings;
extern runtime::FixedArray<Star, 0, 2400, runtime::Module::RUNVQ> stars;
extern runtime::FixedArray<std::string, 0, 100, runtime::Module::RUNVQ> CreditsText;
extern MenuBoxRecord MenuBox;
extern int16_t quitFlag;
extern MenuScreen screen;
extern int16_t mainSelection;
extern int16_t subSelection;
extern std::string startPalette;

// Back to the values before start-up: every number 0, every table zero-filled.
void ResetFrontEndState();
