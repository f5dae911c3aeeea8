// SPDX-License-Identifier: GPL-2.0-or-later
// The words a menu step gives the machine for its screen: name, highlighted item and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emu/keyboard_buffer.h"
#include "frontend/menu.h"
#include "frontend/menu_rectangles.h"
#include "frontend/state.h"
#include "pc/key_words.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_support.h"

namespace {

// What a host heard: "screen: item [keys=action ...]" per call.
struct Heard : emu::MachineEvents {
  std::vector<std::string> said;
  // Builds one string per call, so that the number of entries is the number of times a step spoke.
  // A screen without an item gets no colon, as in "New player", and one without keys gets no
  // brackets.
  void OnScreenWords(const pc::ScreenWords& words) override {
    std::string line(words.screen);
    if (!words.item.empty()) line += ": " + words.item;
    for (const pc::ScreenWords::Key& k : words.keys) {
      line += " [" + std::string(k.keys) + "=" + std::string(k.action) + "]";
    }
    said.push_back(line);
  }
};

constexpr uint16_t kUp = pc::ExtendedKey(72), kDown = pc::ExtendedKey(80);
constexpr uint16_t kLeft = pc::ExtendedKey(75), kEnter = pc::kKeyEnter, kEsc = pc::kKeyEsc;

TEST(ScreenWords, EachStepSaysTheScreenItsItemAndItsKeys) {
  const std::string main_keys = " [Up Down=choose] [Enter=open] [Esc=quit]";
  const std::string options_keys =
      " [Up Down=choose a setting] [Left=more] [Right=less] [Esc=save and go back]";
  struct Case {
    frontend::MenuScreen screen;
    int16_t sub;  // the main selection on the main menu
    uint16_t key;
    std::string want;
  };
  // Key 0 means that no key is pressed. The words describe the state after the key: Down on item 1
  // already says "Load player". On the speed row, Left lowers speedDelay from 2400 to 2397, but
  // the words go up from 2400 to 2403, in keeping with "Left=more".
  const Case cases[] = {
      {frontend::MenuScreen::MainMenu, 1, 0, "Main menu: New player" + main_keys},
      {frontend::MenuScreen::MainMenu, 1, kDown, "Main menu: Load player" + main_keys},
      {frontend::MenuScreen::MainMenu, 1, kUp, "Main menu: Quit" + main_keys},
      {frontend::MenuScreen::MainMenu, 3, kEnter, "Options: Stars 100" + options_keys},
      {frontend::MenuScreen::MainMenu, 2, kEsc, "Quit? Y/N [y=quit] [n=stay]"},
      {frontend::MenuScreen::MainMenu, 1, kEnter, "New player"},
      {frontend::MenuScreen::Options, 1, kLeft, "Options: Stars 110" + options_keys},
      {frontend::MenuScreen::Options, 1, kDown, "Options: Particle 50" + options_keys},
      {frontend::MenuScreen::Options, 4, 0, "Options: Speed 2400" + options_keys},
      {frontend::MenuScreen::Options, 4, kLeft, "Options: Speed 2403" + options_keys},
      {frontend::MenuScreen::Options, 1, kEsc, "Main menu: Options" + main_keys},
      {frontend::MenuScreen::About, 1, kDown, "About [Up Down=scroll] [Esc=back]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    testing_support::ScratchDir dir;  // Esc on Options writes vq.cfg
    testing_support::TestMachine test_machine;
    Heard heard;
    test_machine.machine.SetEvents(&heard);
    // This wipes the whole front-end state, so whatever a case relies on has to be set after it.
    frontend::state = {};
    frontend::state.MenuBox.current = frontend::state.MenuBox.target = frontend::kMenuRectangle;
    frontend::state.Settings = {100, 60, 50, 2400, 960};
    frontend::state.screen = c.screen;
    // Item 3 is Options, which is why Esc from that screen is expected to say "Main menu:
    // Options".
    frontend::state.mainSelection = c.screen == frontend::MenuScreen::MainMenu ? c.sub : 3;
    frontend::state.subSelection = c.screen == frontend::MenuScreen::MainMenu ? 0 : c.sub;
    for (int i = 1; i <= 100; ++i) frontend::state.CreditsText(i) = "";
    if (c.key != 0) test_machine.machine.Keyboard().Push(c.key);
    frontend::MenuStep();
    // A new screen's frame glides first, and its step, which says its item, waits for it.
    if (!(frontend::state.MenuBox.current == frontend::state.MenuBox.target)) {
      ASSERT_EQ(heard.said.size(), 1u);
      // Jumping to the target stands in for the frames of the glide. The words of the first step
      // are dropped, or the count below would be 2. The second step finds the queue empty, so
      // after Enter on item 3 it says "Options: Stars 100" with nothing changed.
      frontend::state.MenuBox.current = frontend::state.MenuBox.target;
      heard.said.clear();
      frontend::MenuStep();
    }
    ASSERT_EQ(heard.said.size(), 1u);
    EXPECT_EQ(heard.said.back(), c.want);
  }
}

// The box is one pixel from its target, and that alone has to keep the step silent; otherwise a
// host would hear the same words again on each frame of a glide.
TEST(ScreenWords, AGlidingFrameSaysNothing) {
  testing_support::TestMachine test_machine;
  Heard heard;
  test_machine.machine.SetEvents(&heard);
  frontend::state = {};
  frontend::state.MenuBox.target = frontend::kMenuRectangle;
  frontend::state.MenuBox.current = {61, 40, 260, 160};
  frontend::MenuStep();
  EXPECT_TRUE(heard.said.empty());
}

}  // namespace
