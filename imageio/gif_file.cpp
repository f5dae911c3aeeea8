// giflib's encoder, one image descriptor and local colour map per frame.
#include "imageio/gif_file.h"

#include <gif_lib.h>

#include <array>

namespace imageio {

GifWriter::~GifWriter() {
  Close();
}

std::string GifWriter::Open(const std::string& path, int width, int height) {
  int error = 0;
  gif_ = EGifOpenFileName(path.c_str(), false, &error);
  if (gif_ == nullptr) return "cannot write " + path + ": " + GifErrorString(error);
  width_ = width;
  height_ = height;
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) {
    Close();
    return "cannot write " + path;
  }
  // NETSCAPE2.0 application block: loop for ever.
  static const std::array<GifByteType, 11> kApp = {'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P', 'E', '2', '.', '0'};
  static const std::array<GifByteType, 3> kLoop = {1, 0, 0};
  EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif_, kApp.size(), kApp.data());
  EGifPutExtensionBlock(gif_, kLoop.size(), kLoop.data());
  EGifPutExtensionTrailer(gif_);
  return {};
}

std::string GifWriter::AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette,
                                int delay_cs) {
  if (gif_ == nullptr) return "GIF not open";
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&gcb, extension.data());
  EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data());
  std::array<GifColorType, 256> colours{};
  for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) {
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int result = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map);
  GifFreeMapObject(map);
  if (result == GIF_ERROR) return "cannot write GIF frame";
  for (int y = 0; y < height_; ++y) {
    auto* row = const_cast<GifPixelType*>(pixels + static_cast<size_t>(y) * width_);
    if (EGifPutLine(gif_, row, width_) == GIF_ERROR) return "cannot write GIF frame";
  }
  return {};
}

std::string GifWriter::Close() {
  if (gif_ == nullptr) return {};
  int error = 0;
  int result = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  return result == GIF_ERROR ? std::string("cannot finish GIF: ") + GifErrorString(error)
                             : std::string();
}

}  // namespace imageio
