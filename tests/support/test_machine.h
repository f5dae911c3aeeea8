// SPDX-License-Identifier: GPL-2.0-or-later
// The machine the program's layers run on in a test: the emulated PC on the virtual clock.
#pragma once

#include "emu/emulated_machine.h"
#include "pc/machine.h"

namespace testing_support {

// An emulated machine on the virtual clock, installed for the test's lifetime.
struct TestMachine {
  emu::VirtualTime time;
  emu::EmulatedMachine machine{time};
  TestMachine() {
    machine.EchoConsoleToStdout(false);
    pc::InstallMachine(&machine);
  }
  ~TestMachine() { pc::InstallMachine(nullptr); }
};

}  // namespace testing_support
