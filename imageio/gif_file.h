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

  // Returns an error text, empty on success. The animation loops for ever.
  std::string Open(const std::string& path, int width, int height);
  // delay_cs: how long the frame stays, in hundredths of a second.
  std::string AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette, int delay_cs);
  std::string Close();
  bool IsOpen() const { return gif_ != nullptr; }

 private:
  GifFileType* gif_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace imageio
