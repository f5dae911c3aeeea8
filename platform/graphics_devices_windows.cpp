// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "platform/graphics_devices.h"

namespace platform {

// The system's own renderers (Direct3D) tell whether they run on a GPU; nothing is ruled out.
bool MayHaveGpu(std::string& why) {
  why = "GPU devices not listed on this system";
  return true;
}

}  // namespace platform
