// SPDX-License-Identifier: GPL-2.0-or-later
// Game controllers as the keyboard's keys: the D-pad and the left stick are the arrows (with a
// dead zone and repeat), A and B type the program's answer keys (Enter and Esc unless the
// program asks otherwise). Controllers may come and go while the program runs.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace host::sdl {

class GamePads {
 public:
  using PushKey = std::function<void(uint16_t word)>;

  GamePads() = default;
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;
  ~GamePads() { CloseAll(); }

  // Starts SDL's controller subsystem (after video); false when it cannot start.
  bool Start();
  void CloseAll();

  // Takes the controller events; true when the event was one.
  bool HandleEvent(const SDL_Event& event, uint16_t accept, uint16_t back, const PushKey& push);
  // Repeats held directions; called as time passes.
  void Tick(uint64_t now_ms, const PushKey& push);

  // Left stick beyond this (of 32767) is a direction; back inside the release value it ends.
  static constexpr int kPressAt = 16000;
  static constexpr int kReleaseAt = 10000;
  static constexpr uint64_t kRepeatDelayMs = 400;
  static constexpr uint64_t kRepeatEveryMs = 100;

 private:
  enum Direction : uint8_t { kUp, kDown, kLeft, kRight, kDirections };
  struct Held {
    bool dpad = false;
    bool stick = false;
    uint64_t next_ms = 0;
  };

  void Open(int device_index);
  void SetDirection(Direction d, bool dpad, bool down, uint64_t now_ms, const PushKey& push);
  void StickAxis(int value, Direction negative, Direction positive, uint64_t now_ms,
                 const PushKey& push);

  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  std::array<Held, kDirections> held_{};
};

}  // namespace host::sdl
