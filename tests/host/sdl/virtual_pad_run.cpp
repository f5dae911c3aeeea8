// SPDX-License-Identifier: GPL-2.0-or-later
// The menu in a window with a scripted virtual game controller, for the window test: SDL's
// virtual joysticks live inside the process that opens them, so the script runs beside the
// program here instead of from outside as xdotool does for the keyboard.
//
//   virtual_pad_run STEP...   STEP: attach | detach | wait:MS | press:BUTTON | hold:BUTTON:MS |
//                             stick:AXIS:VALUE | question
//                             (BUTTON a, b, up, down, left, right; AXIS x, y)
//
// Each change of a button or the stick waits until the host's event loop has taken it: SDL turns
// the virtual controller's state into events only when the loop polls, so a press and release
// between two polls (a slow frame on a busy machine) would be no press at all. question waits
// until the program asks its question, whose answers A and B then type. A hold reports on stderr
// how long the host may have seen it held, at most: "virtual_pad_run: held BUTTON for MS ms".
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "frontend/program.h"
#include "host/sdl/sdl_host.h"
#include "pc/machine.h"

namespace {

SDL_Joystick* g_pad = nullptr;

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The machine the program runs on, with the keys that A types noted for the script: the program
// sets them on the main thread, the script reads them on its own.
class WatchedMachine final : public pc::Machine {
 public:
  explicit WatchedMachine(pc::Machine& inner) : inner_(inner) {}
  void SetVideoMode(uint8_t mode) override { inner_.SetVideoMode(mode); }
  uint8_t* ScreenMemory() override { return inner_.ScreenMemory(); }
  void OutPort(uint16_t port, uint8_t value) override { inner_.OutPort(port, value); }
  uint8_t InPort(uint16_t port) override { return inner_.InPort(port); }
  uint8_t RomFontByte(uint8_t code, int row) override { return inner_.RomFontByte(code, row); }
  bool KeyAvailable() override { return inner_.KeyAvailable(); }
  uint16_t ReadKey() override { return inner_.ReadKey(); }
  void ConsoleWrite(std::string_view text) override { inner_.ConsoleWrite(text); }
  void ConsoleClear() override { inner_.ConsoleClear(); }
  pc::RunFailure RunInPlace(const std::string& path) override { return inner_.RunInPlace(path); }
  void SetAnswerKeys(uint16_t accept, uint16_t back) override {
    inner_.SetAnswerKeys(accept, back);
    accept_ = accept;
  }
  void DescribeScreen(const pc::ScreenWords& words) override { inner_.DescribeScreen(words); }

  uint16_t AcceptKey() const { return accept_; }

 private:
  pc::Machine& inner_;
  std::atomic<uint16_t> accept_ = pc::kKeyEnter;
};

WatchedMachine* g_machine = nullptr;

// Waits until done() holds, polling; false (with SDL's error set to what) after a minute.
template <class Done>
bool WaitFor(Done done, const char* what) {
  for (int tries = 0; tries < 6000; ++tries) {
    if (done()) return true;
    Sleep(10);
  }
  SDL_SetError("%s", what);
  return false;
}

// Sets a button and waits until the host's event loop has taken the change.
bool SetButton(int button, bool down) {
  if (g_pad == nullptr || SDL_JoystickSetVirtualButton(g_pad, button, down ? 1 : 0) != 0) {
    return false;
  }
  return WaitFor([&] { return (SDL_JoystickGetButton(g_pad, button) != 0) == down; },
                 "the host never took the button");
}

bool SetAxis(int axis, Sint16 value) {
  if (g_pad == nullptr || SDL_JoystickSetVirtualAxis(g_pad, axis, value) != 0) return false;
  return WaitFor([&] { return SDL_JoystickGetAxis(g_pad, axis) == value; },
                 "the host never took the stick");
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
  return WaitFor([&] { return SDL_GameControllerFromInstanceID(id) != nullptr; },
                 "the host never opened the controller");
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
      const int button = Button(name);
      const uint64_t before_ms = SDL_GetTicks64();
      ok = button >= 0 && SetButton(button, true);
      if (ok && verb == "hold") Sleep(std::atoi(rest.substr(rest.find(':') + 1).c_str()));
      ok = ok && SetButton(button, false);
      // From before the press to after the release was taken: the host saw no longer a hold.
      if (ok && verb == "hold") {
        std::fprintf(stderr, "virtual_pad_run: held %s for %" PRIu64 " ms\n", name.c_str(),
                     SDL_GetTicks64() - before_ms);
      }
    } else if (verb == "stick") {
      const int axis = rest[0] == 'x' ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
      ok = SetAxis(axis, static_cast<Sint16>(std::atoi(rest.substr(2).c_str())));
    } else if (verb == "question") {
      ok = WaitFor([] { return g_machine->AcceptKey() != pc::kKeyEnter; },
                   "the program asked no question");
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
  auto opened = host::sdl::SdlHost::Open();
  if (const auto* reason = std::get_if<std::string>(&opened)) {
    std::fprintf(stderr, "virtual_pad_run: %s\n", reason->c_str());
    return 1;
  }
  host::sdl::SdlHost& host = *std::get<std::unique_ptr<host::sdl::SdlHost>>(opened);
  WatchedMachine machine(host.Machine());
  g_machine = &machine;
  std::atomic<bool> script_failed = false;
  std::thread script([&] { script_failed = !RunScript(steps); });
  const int status = frontend::RunVqOn(machine, {host.StopKeyWaiter(), nullptr});
  // The program ended (the last step answered the Quit question): the script is done or stuck
  // in a wait; either way it touches nothing once SDL is gone.
  script.join();
  if (g_pad != nullptr) SDL_JoystickClose(g_pad);
  host.Close();
  return script_failed ? 3 : status;
}
