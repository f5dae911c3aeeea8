// SPDX-License-Identifier: GPL-2.0-or-later
// An animated GIF written frame by frame, each frame with its own 256-colour table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/png_file.h"
#include "runtime/safe_files.h"

struct GifFileType;

namespace imageio {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Returns an error text, empty on success. The GIF is written beside path and takes its place
  // at Close (path's file, if any, keeps its mode; a new one gets 0666 less the umask). The
  // animation loops for ever.
  std::string Open(const std::string& path, int width, int height);
  // delay_cs: how long the frame stays, in hundredths of a second.
  std::string AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette, int delay_cs);
  // Writes the trailer and puts the file in place. When that or any earlier write failed,
  // nothing is put in place, what was written is removed and the error returned.
  std::string Close();
  bool IsOpen() const { return gif_ != nullptr; }

 private:
  std::string Fail(int gif_error);
  static int Put(GifFileType* gif, const uint8_t* bytes, int length);

  GifFileType* gif_ = nullptr;
  runtime::FileWriter file_;
  std::string path_;
  std::string failure_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace imageio
