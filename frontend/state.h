// SPDX-License-Identifier: GPL-2.0-or-later
// The front end's state in one value, and the records it is made of.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "runtime/checked_array.h"
#include "runtime/error_stop.h"

namespace frontend {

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

// The starfield's fixed-seed generator: the same sequence of numbers in [0, 1) on every run.
class StarRandom {
 public:
  double Next();

 private:
  static constexpr uint64_t kSeed = 0x2545F4914F6CDD1Dull;
  uint64_t state_ = kSeed;
};

// Everything the front end keeps between frames: made at start-up, fixed in size, alive until
// the end. A value-initialised state is the one before start-up (every number 0, every table
// zero-filled, the sheet and index one element each), so a reset is `state = {}`.
struct FrontEndState {
  std::array<uint8_t, pc::kPictureBytes> FrameBuffer{};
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
  std::string startPalette = std::string(pc::kDacBytes, '\0');
  StarRandom random;
};

extern FrontEndState state;

}  // namespace frontend
