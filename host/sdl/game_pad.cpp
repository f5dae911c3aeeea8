// SPDX-License-Identifier: GPL-2.0-or-later
// Controller buttons and stick as BIOS keys, one set of held directions for all controllers.
#include "host/sdl/game_pad.h"

#include <algorithm>

#include "pc/key_words.h"
#include "pc/machine.h"

namespace host::sdl {
namespace {

// Turns SDL controller events into BIOS key words handed to the caller's push callback.
// HandleEvent opens and closes controllers, sends the answer keys itself, and passes D-pad and
// left stick changes to SetDirection, which pushes an arrow when a direction first becomes held.
// Tick then repeats the held ones from the same held_ table, so it must be called regularly, with
// times from the SDL_GetTicks64 clock that HandleEvent uses.
constexpr std::array<uint8_t, 4> kArrowScan = {pc::kScanUp, pc::kScanDown, pc::kScanLeft,
                                               pc::kScanRight};

uint16_t ArrowWord(int direction) {
  // The scan table is indexed by Direction, so its order must stay up, down, left, right.
  return pc::ExtendedKey(kArrowScan[static_cast<size_t>(direction)]);
}

}  // namespace

bool GamePads::Start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  started_ = true;
  // Controllers present at the start arrive as device-added events too.
  return true;
}

void GamePads::CloseAll() {
  // Controllers are closed while their subsystem still runs; started_ keeps a second call, such as
  // the destructor's, from quitting it again.
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  open_.clear();
  held_ = {};
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void GamePads::Open(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (pad == nullptr) return;
  // The same device may be announced twice (present at start, then added).
  if (std::find(open_.begin(), open_.end(), pad) != open_.end()) {
    // SDL counts opens and returns the same pointer for an open device, so this gives back only
    // the extra reference.
    SDL_GameControllerClose(pad);
    return;
  }
  open_.push_back(pad);
}

void GamePads::SetDirection(Direction d, bool dpad, bool down, uint64_t now_ms,
                            const PushKey& push) {
  Held& h = held_[d];
  const bool was = h.dpad || h.stick;
  (dpad ? h.dpad : h.stick) = down;
  // D-pad and stick share one direction: pressing the second while the first holds it types
  // nothing, and it ends only when both let go.
  if (!was && (h.dpad || h.stick)) {
    push(ArrowWord(d));
    h.next_ms = now_ms + kRepeatDelayMs;
  }
}

void GamePads::StickAxis(int value, Direction negative, Direction positive, uint64_t now_ms,
                         const PushKey& push) {
  for (Direction d : {negative, positive}) {
    // Negated as an int, so -32768 becomes 32768 without overflow.
    const int along = d == negative ? -value : value;
    const bool held = held_[d].stick;
    // Two thresholds stop a wavering stick from retyping: 17000 presses, 12000 keeps holding, 9000
    // releases.
    if (!held && along > kPressAt) SetDirection(d, false, true, now_ms, push);
    if (held && along < kReleaseAt) SetDirection(d, false, false, now_ms, push);
  }
}

bool GamePads::HandleEvent(const SDL_Event& event, uint16_t accept, uint16_t back,
                           const PushKey& push) {
  const uint64_t now_ms = SDL_GetTicks64();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // For a removal, which is an instance ID; for an addition it is a device index.
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which);
      auto it = std::find(open_.begin(), open_.end(), pad);
      if (pad != nullptr && it != open_.end()) {
        SDL_GameControllerClose(pad);
        open_.erase(it);
      }
      // What the unplugged controller held is let go.
      if (open_.empty()) held_ = {};
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          SetDirection(kUp, true, down, now_ms, push);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          SetDirection(kDown, true, down, now_ms, push);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          SetDirection(kLeft, true, down, now_ms, push);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          SetDirection(kRight, true, down, now_ms, push);
          break;
        case SDL_CONTROLLER_BUTTON_A:
          if (down) push(accept);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          if (down) push(back);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        StickAxis(event.caxis.value, kLeft, kRight, now_ms, push);
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL's Y axis is negative upwards, hence kUp first.
        StickAxis(event.caxis.value, kUp, kDown, now_ms, push);
      }
      return true;
    default:
      return false;
  }
}

void GamePads::Tick(uint64_t now_ms, const PushKey& push) {
  for (int d = 0; d < kDirections; ++d) {
    Held& h = held_[static_cast<size_t>(d)];
    if (!(h.dpad || h.stick) || now_ms < h.next_ms) continue;
    push(ArrowWord(d));
    // Counted from now, so a late tick types one key, not a burst: pressed at 1000 ms, an arrow
    // repeats at 1400, and if that tick comes at 1450, next at 1550.
    h.next_ms = now_ms + kRepeatEveryMs;
  }
}

}  // namespace host::sdl
