// SPDX-License-Identifier: GPL-2.0-or-later
// The menu: one step per frame once the frame is at rest, one key read per step.
#include "frontend/menu.h"
#include "frontend/menu_rectangles.h"
#include "frontend/options_rows.h"
#include "frontend/screen_words.h"

#include <array>
#include <cerrno>
#include <string>

#include "frontend/settings_file.h"
#include "frontend/state.h"
#include "gfx/primitives.h"
#include "palette/palette.h"
#include "pc/key_words.h"
#include "pc/machine.h"
#include "pc/start_up_files.h"
#include "runtime/error_stop.h"
#include "runtime/file_cause.h"
#include "runtime/file_table.h"
#include "runtime/int16.h"
#include "textgen/text.h"

namespace frontend {

namespace {

using runtime::Module;
using runtime::RunError;

// An arrow reads as its scan code (see ReadMenuKey); Enter and Esc as their characters.
constexpr char kUp = pc::kScanUp, kDown = pc::kScanDown, kLeft = pc::kScanLeft,
               kRight = pc::kScanRight, kEnter = pc::CharacterOf(pc::kKeyEnter),
               kEsc = pc::CharacterOf(pc::kKeyEsc);

const int16_t kNoItalic = 0;

bool Is(const std::string& key, char code) {
  return key.size() == 1 && key[0] == code;
}

void Text(int16_t x, int16_t y, const std::string& text, int16_t colour) {
  textgen::DrawText(state.FrameBuffer.data(), x, y, text, colour, kNoItalic);
}

// BASIC's STR$: a space before a number that is not negative.
std::string Str(int16_t value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

int16_t Clamp(int16_t value, int16_t low, int16_t high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

void MainMenuStep(const std::string& key) {
  if (Is(key, kUp)) {
    state.mainSelection = runtime::Sub16(state.mainSelection, 1);
  } else if (Is(key, kDown)) {
    state.mainSelection = runtime::Add16(state.mainSelection, 1);
  } else if (Is(key, kEnter)) {
    if (state.mainSelection == 3) {
      state.MenuBox.target = kOptionsRectangle;
      state.subSelection = 1;
    } else if (state.mainSelection == 4) {
      state.MenuBox.target = kAboutRectangle;
      state.subSelection = 1;
    } else if (state.mainSelection == 5) {
      state.MenuBox.target = kQuitRectangle;
    }
    state.screen = static_cast<MenuScreen>(state.mainSelection);
  } else if (Is(key, kEsc)) {
    state.screen = MenuScreen::QuitQuestion;
    state.MenuBox.target = kQuitRectangle;
  }
  if (state.mainSelection == 0) state.mainSelection = 5;
  if (state.mainSelection == 6) state.mainSelection = 1;

  Text(120, 60, "New  player", 200);
  Text(120, 75, "Load player", 200);
  Text(120, 90, "Options", 200);
  Text(120, 105, "About", 200);
  Text(120, 120, "Quit", 200);
  const int16_t top = runtime::Wrap16(15 * state.mainSelection + 44);
  const int16_t bottom = runtime::Wrap16(15 * state.mainSelection + 54);
  gfx::TranslucentBox(state.FrameBuffer.data(), 100, top, 220, bottom, 25);
}

[[noreturn]] void HandOverToGame() {
  runtime::CloseAllFiles(Module::RUNVQ, runtime::Site(1));
  runtime::FileCause cause(pc::kGameFile);
  const pc::RunFailure failure = pc::RunInPlace(std::string("./") + pc::kGameFile);
  // There, but not a program this system runs: a DOS game without an emulator to run it, say.
  if (failure.error == ENOEXEC) {
    runtime::ErrorStopWithAdvice(
        RunError::BadFileMode, Module::RUNVQ,
        runtime::FileNote(pc::kGameFile,
                          failure.kind.empty()
                              ? "the game cannot run on this system (not a program for it)"
                              : failure.kind),
        failure.advice, runtime::Site(2));
  }
  runtime::ErrorStop(failure.error == EACCES || failure.error == EPERM ? RunError::PermissionDenied
                                                                       : RunError::FileNotFound,
                     Module::RUNVQ, runtime::Site(3));
}

void NewPlayerStep() {
  int16_t steps = 25;
  palette::FadeToColour(0, 0, 0, steps);
  HandOverToGame();
}

void OptionsStep(const std::string& key) {
  Text(40, 60, "Max                        Min", 35);
  for (const OptionsRow& r : kOptionsRows) {
    std::string label = r.label;
    if (r.shown_beside_label != nullptr) label += Str(ShownValue(r, state.Settings));
    Text(40, runtime::Wrap16(60 + 20 * r.row), label, 200);
  }

  uint8_t* fb = state.FrameBuffer.data();
  gfx::TranslucentBox(fb, 38, runtime::Wrap16(20 * state.subSelection + 68), 282,
                      runtime::Wrap16(20 * state.subSelection + 77), 37);
  for (const OptionsRow& r : kOptionsRows) {
    const int16_t top = runtime::Wrap16(70 + 20 * r.row);
    gfx::TranslucentBox(fb, r.bar_left(state.Settings.*r.setting), top, 280,
                        runtime::Wrap16(top + 5), 25);
  }

  if (Is(key, kUp)) {
    state.subSelection = runtime::Sub16(state.subSelection, 1);
  } else if (Is(key, kDown)) {
    state.subSelection = runtime::Add16(state.subSelection, 1);
  }
  if (state.subSelection == kOptionsRowCount + 1) state.subSelection = 1;
  if (state.subSelection == 0) state.subSelection = kOptionsRowCount;

  // All are held to their limits at every step, so values read from the file come into
  // range at the first Options frame.
  for (const OptionsRow& r : kOptionsRows) {
    int16_t& value = state.Settings.*r.setting;
    if (r.row == state.subSelection && Is(key, kLeft)) value = runtime::Add16(value, r.left_step);
    if (r.row == state.subSelection && Is(key, kRight)) value = runtime::Sub16(value, r.left_step);
    value = Clamp(value, r.low, r.high);
  }

  if (Is(key, kEsc)) {
    WriteSettings();
    state.screen = MenuScreen::MainMenu;
    state.MenuBox.target = kMenuRectangle;
  }
}

void AboutStep(const std::string& key) {
  for (int i = state.subSelection; i <= state.subSelection + 9; ++i) {
    Text(40, runtime::Wrap16(52 + 12 * (i - state.subSelection)),
         state.CreditsText(i, runtime::Site(4)), 200);
  }
  if (Is(key, kUp) && state.subSelection > 1) {
    --state.subSelection;
  } else if (Is(key, kDown) && state.subSelection < 90) {
    ++state.subSelection;
  } else if (Is(key, kEsc)) {
    state.MenuBox.target = kMenuRectangle;
    state.screen = MenuScreen::MainMenu;
  }
}

void QuitQuestionStep(const std::string& key) {
  Text(120, 92, "Quit? Y/N", 200);
  // Only the small letters answer: "Y", "N" and Esc are read and ignored, as they always were.
  if (key == "y") {
    int16_t steps = 40;
    palette::FadeToColour(0, 0, 0, steps);
    state.quitFlag = 1;
  } else if (key == "n") {
    state.MenuBox.target = kMenuRectangle;
    state.screen = MenuScreen::MainMenu;
  }
}

}  // namespace

std::string ReadMenuKey() {
  if (!pc::KeyAvailable()) return {};
  const uint16_t word = pc::ReadKey();
  const uint8_t character = pc::CharacterOf(word);
  // An extended key arrives as 0 and its scan code; the scan code, the last of the two, is the
  // key. So capital H, P, K and M read like the arrows, as they always did.
  const uint8_t last = character == 0 ? pc::ScanOf(word) : character;
  return std::string(1, static_cast<char>(last));
}

void MenuStep() {
  if (!(state.MenuBox.current == state.MenuBox.target)) return;
  const std::string key = ReadMenuKey();
  switch (state.screen) {
    case MenuScreen::MainMenu:
      MainMenuStep(key);
      break;
    case MenuScreen::NewPlayer:
      NewPlayerStep();
      break;
    case MenuScreen::LoadPlayer:
      state.screen = MenuScreen::MainMenu;
      break;
    case MenuScreen::Options:
      OptionsStep(key);
      break;
    case MenuScreen::About:
      AboutStep(key);
      break;
    case MenuScreen::QuitQuestion:
      QuitQuestionStep(key);
      break;
  }
  // The question takes only "y" and "n": a controller's accept and back buttons answer it.
  if (state.screen == MenuScreen::QuitQuestion) {
    pc::SetAnswerKeys(pc::kKeyY, pc::kKeyN);
  } else {
    pc::SetAnswerKeys(pc::kKeyEnter, pc::kKeyEsc);
  }
  DescribeCurrentScreen();
}

}  // namespace frontend
