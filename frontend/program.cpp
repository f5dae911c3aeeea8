// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up in order, the frame loop and shut-down.
#include "frontend/program.h"

#include <cstdio>
#include <string>

#include "frontend/credits.h"
#include "frontend/menu.h"
#include "frontend/menu_chrome.h"
#include "frontend/menu_rectangles.h"
#include "frontend/settings_file.h"
#include "frontend/sprite_sheet.h"
#include "frontend/starfield.h"
#include "frontend/state.h"
#include "gfx/primitives.h"
#include "palette/palette.h"
#include "pc/machine.h"
#include "pc/start_up_files.h"
#include "runtime/error_finish.h"
#include "runtime/error_stop.h"
#include "runtime/file_cause.h"
#include "runtime/file_table.h"

namespace frontend {

void ResetToProgramStart() {
  state = {};
  palette::ResetPaletteStepCounters();
  runtime::AbandonAllFiles();
  runtime::SetKeyWaiter(nullptr);
  runtime::SetCommitHook(nullptr);
}

void StartUp() {
  // The state is made zero-filled; the sheet and index start as one element each.
  state = {};
  {
    // A sheet whose index cannot be built is as much the file's fault as one that cannot be read.
    runtime::FileCause cause(pc::kLogoFile);
    LoadSpriteSheet("logo", state.SpriteSheet);
    BuildSpriteIndex(state.SpriteSheet, state.SpriteIndex);
  }
  ReadSettings();
  Initialise();
}

void Initialise() {
  gfx::SetGraphicsMode();
  std::string palette_name = pc::kPaletteFile;
  {
    runtime::FileCause cause(pc::kPaletteFile);
    palette::LoadRgbFile(palette_name, state.startPalette, /*apply=*/0);
  }
  int16_t steps = 0;
  palette::FadeToPalette(state.startPalette, steps);
  PlaceStars();
  state.MenuBox.current = kMenuRectangle;
  state.MenuBox.target = state.MenuBox.current;
  state.mainSelection = 1;
  for (int i = 1; i <= kCreditLines; ++i) {
    std::string line(kCreditLinesText[static_cast<size_t>(i - 1)]);
    line.resize(kCreditsLineLength, ' ');
    state.CreditsText(i, runtime::Site(1)) = line;
  }
}

void FramePass() {
  // The picture drawn in the last pass is shown first, so that it stands on screen during this
  // pass's drawing and no half-drawn picture is ever seen.
  gfx::CopyPicture(pc::ScreenMemory(), state.FrameBuffer.data());
  gfx::ClearPicture(state.FrameBuffer.data(), 0);
  MoveMenuBox(state.MenuBox.target.x1, state.MenuBox.target.y1, state.MenuBox.target.x2,
              state.MenuBox.target.y2);
  gfx::WaitRetrace();
  UpdateStarfield();
  DrawMenuChrome();
  MenuStep();
}

void ShutDown() {
  gfx::SetTextMode();
  pc::ConsoleClear();
  pc::ConsoleWrite("SCREEN 0\n");
  pc::ConsoleWrite("PROGRAM TERMINATED...\n");
}

int RunVq() {
  try {
    StartUp();
    do {
      FramePass();
    } while (state.quitFlag != 1);
    ShutDown();
    return 0;
  } catch (const pc::MachineStop& stop) {
    switch (stop.reason) {
      case pc::MachineStop::Reason::QuitRequested:
        // As the normal end: text mode and the two lines. Whatever was being written is
        // dropped, not committed.
        runtime::AbandonAllFiles();
        ShutDown();
        return 0;
      case pc::MachineStop::Reason::EndOfRecording:
      case pc::MachineStop::Reason::HandedOver:
        return 0;
      case pc::MachineStop::Reason::NoDisplay:
        runtime::AbandonAllFiles();
        std::fprintf(stderr, "runvq: cannot open a window: %s\n", stop.detail.c_str());
        return 1;
      case pc::MachineStop::Reason::OutputFailed:
        // Stopped where it stands, as at the end of a recording, but the recording is not whole.
        runtime::AbandonAllFiles();
        std::fprintf(stderr, "%s\n", stop.detail.c_str());
        return 1;
    }
    return 1;
  } catch (const runtime::ErrorStopped& stop) {
    // The host is still installed, so a window can take the key of the prompt.
    return runtime::FinishErrorStop(stop);
  }
}

InstalledHost::InstalledHost(pc::Machine& machine, HostHooks hooks) {
  pc::InstallMachine(&machine);
  runtime::SetKeyWaiter(std::move(hooks.key_waiter));
  runtime::SetCommitHook(std::move(hooks.commit_hook));
}

InstalledHost::~InstalledHost() {
  runtime::SetCommitHook(nullptr);
  runtime::SetKeyWaiter(nullptr);
  pc::InstallMachine(nullptr);
}

int RunVqOn(pc::Machine& machine, HostHooks hooks) {
  const InstalledHost installed(machine, std::move(hooks));
  return RunVq();
}

}  // namespace frontend
