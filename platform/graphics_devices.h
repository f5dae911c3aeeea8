// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the system has a graphics device a renderer could draw on, judged from the system's
// own list of devices, without loading any graphics library.
#pragma once

#include <string>

namespace platform {

// False, with the reason in why, where no renderer on a GPU can be had: on Linux, no DRM render
// node in /dev/dri and no NVIDIA control device (every GPU driver with OpenGL gives one or the
// other), or LIBGL_ALWAYS_SOFTWARE asking for software. True where one may be, with what was
// found in why; elsewhere (Windows, other systems) always true: only a renderer tells there.
bool MayHaveGpu(std::string& why);

}  // namespace platform
