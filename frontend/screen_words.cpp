// SPDX-License-Identifier: GPL-2.0-or-later
// Each screen's name, its highlighted item and the keys its menu step reads.
#include "frontend/screen_words.h"

#include <array>
#include <string>

#include "frontend/options_rows.h"
#include "frontend/state.h"

namespace frontend {
namespace {

using Key = pc::ScreenWords::Key;

constexpr std::array<Key, 3> kMainMenuKeys = {{
    {"Up Down", "choose"},
    {"Enter", "open"},
    {"Esc", "quit"},
}};
// Left raises the shown value on every row (the speed too: it lowers the delay).
constexpr std::array<Key, 4> kOptionsKeys = {{
    {"Up Down", "choose a setting"},
    {"Left", "more"},
    {"Right", "less"},
    {"Esc", "save and go back"},
}};
constexpr std::array<Key, 2> kAboutKeys = {{
    {"Up Down", "scroll"},
    {"Esc", "back"},
}};
// Only the small letters answer the question.
constexpr std::array<Key, 2> kQuitKeys = {{
    {"y", "quit"},
    {"n", "stay"},
}};

// The main menu's items as the screen shows them, with single spaces.
constexpr std::array<const char*, 5> kMainItems = {"New player", "Load player", "Options", "About",
                                                   "Quit"};

}  // namespace

pc::ScreenWords CurrentScreenWords() {
  switch (state.screen) {
    case MenuScreen::MainMenu: {
      // The selection is brought back into 1 to 5 by the step that moved it.
      const int i = state.mainSelection;
      return {"Main menu", i >= 1 && i <= 5 ? kMainItems[static_cast<size_t>(i - 1)] : "",
              kMainMenuKeys};
    }
    case MenuScreen::NewPlayer:
      return {"New player", "", {}};
    case MenuScreen::LoadPlayer:
      return {"Load player", "", {}};
    case MenuScreen::Options:
      for (const OptionsRow& r : kOptionsRows) {
        if (r.row == state.subSelection) {
          return {"Options",
                  std::string(r.label) + " " + std::to_string(ShownValue(r, state.Settings)),
                  kOptionsKeys};
        }
      }
      return {"Options", "", kOptionsKeys};
    case MenuScreen::About:
      return {"About", "", kAboutKeys};
    case MenuScreen::QuitQuestion:
      return {"Quit? Y/N", "", kQuitKeys};
  }
  return {};
}

void DescribeCurrentScreen() {
  pc::DescribeScreen(CurrentScreenWords());
}

}  // namespace frontend
