// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/graphics_devices.h"

namespace platform {

// Tries the software override, then the entries of /dev/dri, then the NVIDIA control device, and
// returns at the first that decides, with why set on every path.
bool MayHaveGpu(std::string& why) {
#if defined(__linux__)
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty and exactly "0" let the search go on; any other value, even "false", ends it
  // here.
  if (software != nullptr && *software != '\0' && std::string(software) != "0") {
    why = "LIBGL_ALWAYS_SOFTWARE asks for software rendering";
    return false;
  }
  std::error_code error;
  // With error passed in, a missing or unreadable /dev/dri ends the loop instead of throwing, and
  // the NVIDIA check still runs.
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Matches only at the start of the name: "renderD128" passes, "card0" does not.
    if (name.rfind("renderD", 0) == 0) {
      why = "GPU device /dev/dri/" + name;
      return true;
    }
  }
  if (std::filesystem::exists("/dev/nvidiactl", error)) {
    why = "GPU device /dev/nvidiactl";
    return true;
  }
  why = "no GPU device (no render node in /dev/dri, no /dev/nvidiactl)";
  return false;
#else
  why = "GPU devices not listed on this system";
  return true;
#endif
}

}  // namespace platform
