// SPDX-License-Identifier: GPL-2.0-or-later
// The menu in a window with a scripted virtual game controller, for the window test: SDL's
// virtual joysticks live inside the process that opens them, so the script runs beside the
// program here instead of from outside as xdotool does for the keyboard.
//
//   virtual_pad_run STEP...   STEP: attach | detach | wait:MS | press:BUTTON | hold:BUTTON:MS |
//                             stick:AXIS:VALUE   (BUTTON a, b, up, down, left, right; AXIS x, y)
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "host/sdl/sdl_host.h"

namespace {

SDL_Joystick* g_pad = nullptr;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Attach() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "runvq test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return false;
  g_pad = SDL_JoystickOpen(index);
  if (g_pad == nullptr) return false;
  // Presses count only once the host has taken the controller from its device-added event.
  const SDL_JoystickID id = SDL_JoystickInstanceID(g_pad);
  for (int tries = 0; tries < 1000; ++tries) {
    if (SDL_GameControllerFromInstanceID(id) != nullptr) return true;
    Sleep(10);
  }
  SDL_SetError("the host never opened the controller");
  return false;
}

void Detach() {
  if (g_pad == nullptr) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(g_pad);
  SDL_JoystickClose(g_pad);
  g_pad = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
}

int Button(const std::string& name) {
  if (name == "a") return SDL_CONTROLLER_BUTTON_A;
  if (name == "b") return SDL_CONTROLLER_BUTTON_B;
  if (name == "up") return SDL_CONTROLLER_BUTTON_DPAD_UP;
  if (name == "down") return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  if (name == "left") return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  if (name == "right") return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  return -1;
}

// Runs the steps; false (with a message) at the first that fails.
bool RunScript(const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    const size_t colon = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : step.substr(colon + 1);
    bool ok = true;
    if (verb == "attach") {
      ok = Attach();
    } else if (verb == "detach") {
      Detach();
    } else if (verb == "wait") {
      Sleep(std::atoi(rest.c_str()));
    } else if (verb == "press" || verb == "hold") {
      const std::string name = rest.substr(0, rest.find(':'));
      // Long enough that a slow frame (under the sanitizers) still sees the button down.
      const int ms = verb == "hold" ? std::atoi(rest.substr(rest.find(':') + 1).c_str()) : 150;
      ok = g_pad != nullptr && Button(name) >= 0 &&
           SDL_JoystickSetVirtualButton(g_pad, Button(name), 1) == 0;
      Sleep(ms);
      if (ok) SDL_JoystickSetVirtualButton(g_pad, Button(name), 0);
      Sleep(150);
    } else if (verb == "stick") {
      const int axis = rest[0] == 'x' ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
      const auto value = static_cast<Sint16>(std::atoi(rest.substr(2).c_str()));
      ok = g_pad != nullptr && SDL_JoystickSetVirtualAxis(g_pad, axis, value) == 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "virtual_pad_run: step '%s' failed: %s\n", step.c_str(), SDL_GetError());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> steps(argv + 1, argv + argc);
  auto opened = sdlhost::SdlHost::Open();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "virtual_pad_run: %s\n", reason->c_str());
    return 1;
  }
  sdlhost::SdlHost& host = *std::get<std::unique_ptr<sdlhost::SdlHost>>(opened);
  std::atomic<bool> script_failed = false;
  std::thread script([&] { script_failed = !RunScript(steps); });
  const int status = frontend::RunVqOn(host.Machine(), {host.StopKeyWaiter(), nullptr});
  // The program ended (the last step answered the Quit question): the script is done or stuck
  // in a wait; either way it touches nothing once SDL is gone.
  script.join();
  if (g_pad != nullptr) SDL_JoystickClose(g_pad);
  host.Close();
  return script_failed ? 3 : status;
}
