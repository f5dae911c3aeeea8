// SPDX-License-Identifier: GPL-2.0-or-later
// giflib's encoder, one image descriptor and local colour map per frame.
#include "imageio/gif_file.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace imageio {
namespace {

// The system's reason when a write failed (a full disk), else giflib's.
std::string Reason(int gif_error) {
  return errno != 0 ? std::strerror(errno) : GifErrorString(gif_error);
}

}  // namespace

GifWriter::~GifWriter() {
  Close();
}

std::string GifWriter::Fail(const std::string& what) {
  if (failure_.empty()) failure_ = "cannot write " + path_ + ": " + what;
  return failure_;
}

std::string GifWriter::Open(const std::string& path, int width, int height) {
  Close();
  path_ = path;
  failure_.clear();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
  struct stat st {};
  regular_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);  // closes fd when it fails
  if (gif_ == nullptr) {
    if (regular_) unlink(path.c_str());
    return "cannot write " + path + ": " + GifErrorString(error);
  }
  width_ = width;
  height_ = height;
  EGifSetGifVersion(gif_, true);
  errno = 0;
  // NETSCAPE2.0 application block: loop for ever.
  static const std::array<GifByteType, 11> kApp = {'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P', 'E', '2', '.', '0'};
  static const std::array<GifByteType, 3> kLoop = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, kApp.size(), kApp.data()) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, kLoop.size(), kLoop.data()) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    Fail(Reason(gif_->Error));
    return Close();
  }
  return {};
}

std::string GifWriter::AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette,
                                int delay_cs) {
  if (gif_ == nullptr) return "GIF not open";
  if (!failure_.empty()) return failure_;
  errno = 0;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&gcb, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) ==
      GIF_ERROR) {
    return Fail(Reason(gif_->Error));
  }
  std::array<GifColorType, 256> colours{};
  for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) {
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  int result = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map);
  GifFreeMapObject(map);
  if (result == GIF_ERROR) return Fail(Reason(gif_->Error));
  for (int y = 0; y < height_; ++y) {
    auto* row = const_cast<GifPixelType*>(pixels + static_cast<size_t>(y) * width_);
    if (EGifPutLine(gif_, row, width_) == GIF_ERROR) return Fail(Reason(gif_->Error));
  }
  return {};
}

std::string GifWriter::Close() {
  if (gif_ == nullptr) return {};
  int error = 0;
  errno = 0;
  // giflib writes the trailer, then flushes and closes the file; any failure shows here.
  if (EGifCloseFile(gif_, &error) == GIF_ERROR) Fail(Reason(error));
  gif_ = nullptr;
  if (!failure_.empty() && regular_) unlink(path_.c_str());
  return failure_;
}

}  // namespace imageio
