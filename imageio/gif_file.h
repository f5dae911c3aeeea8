// SPDX-License-Identifier: GPL-2.0-or-later
// An animated GIF written frame by frame, each frame with its own 256-colour table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/png_file.h"

struct GifFileType;

namespace imageio {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Returns an error text, empty on success. The file gets the usual mode (0666 less the
  // umask). The animation loops for ever.
  std::string Open(const std::string& path, int width, int height);
  // delay_cs: how long the frame stays, in hundredths of a second.
  std::string AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette, int delay_cs);
  // Writes the trailer. When that or any earlier write failed, the half-written file is
  // removed (a regular file only: /dev/full stays) and the error returned.
  std::string Close();
  bool IsOpen() const { return gif_ != nullptr; }

 private:
  std::string Fail(const std::string& what);

  GifFileType* gif_ = nullptr;
  std::string path_;
  bool regular_ = false;
  std::string failure_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace imageio
