// SPDX-License-Identifier: GPL-2.0-or-later
// The one installed machine.
#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

namespace pc {
namespace {
Machine* installed = nullptr;
}

void InstallMachine(Machine* machine) {
  installed = machine;
}

Machine& TheMachine() {
  if (installed == nullptr) {
    std::fputs("runvq: no machine installed\n", stderr);
    std::abort();
  }
  return *installed;
}

}  // namespace pc
