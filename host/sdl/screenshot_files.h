// SPDX-License-Identifier: GPL-2.0-or-later
// F12's two pictures (the window's picture as shown, and the 320 x 200 indexed original) and the
// folder they go to.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "host/sdl/window_geometry.h"
#include "imageio/png_file.h"
#include "imageio/rgb_png.h"

namespace host::sdl {

struct Screenshot {
  imageio::RgbImage shown;
  imageio::IndexedImage picture;
};

// The 320 x 200 picture at size, scaled as the window draws it without a GPU (the sharp scaler:
// whole blocks, then linear down to size), as RGB.
imageio::RgbImage ScaleLikeTheWindow(const uint8_t* screen, const uint8_t* dac, Size size);

// The folder screenshots go to: PICTURES/runvq (made when PICTURES exists, unless only looking),
// else data_folder. When PICTURES exists but its runvq folder cannot be made (a folder the user
// cannot write, a file in the way), *fallback says so ("cannot make PATH: REASON"), for the line
// that names the screenshot; it is left empty otherwise.
std::string ScreenshotFolder(const std::string& data_folder, bool make = true,
                             std::string* fallback = nullptr);

inline constexpr int kMaxShotsPerSecond = 999;

// Writes runvq-YYYYMMDD-HHMMSS-NNN.png and the same name with -320x200 into folder as new files,
// taking the first NNN (from 001) for which neither name is taken, so nothing is ever written
// over. On success the shown picture's path goes to written; else an error text with its reason.
// The names come from when, local time (now, unless given).
std::string SaveScreenshot(const std::string& folder, const Screenshot& shot, std::string& written,
                           std::time_t when = std::time(nullptr));

}  // namespace host::sdl
