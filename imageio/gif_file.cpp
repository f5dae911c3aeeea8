// SPDX-License-Identifier: GPL-2.0-or-later
// giflib's encoder, one image descriptor and local colour map per frame.
#include "imageio/gif_file.h"

#include <gif_lib.h>

#include <array>
#include <span>

namespace imageio {

// Encodes frames with giflib and passes the bytes through Put to a file writer, which puts the
// file in place when Close commits it. The calls run Open, AddFrame for each frame, then Close.
// The first failure is kept in failure_, which later AddFrame calls return and which stops Close
// from committing. The destructor closes too but has nowhere to return an error, so a caller who
// needs the outcome calls Close itself.
GifWriter::~GifWriter() {
  Close();
}

// giflib's output: every byte through the file layer. A failed write fails giflib's call, and
// the layer keeps the reason.
int GifWriter::Put(GifFileType* gif, const uint8_t* bytes, int length) {
  // UserData is the this pointer that Open gave to EGifOpen, so the writer has to stay at its
  // address while the GIF is open.
  auto* self = static_cast<GifWriter*>(gif->UserData);
  if (self->file_.Write(std::span(bytes, static_cast<size_t>(length))).Failed()) return 0;
  return length;
}

// The file layer's reason when a write failed (a full disk), else giflib's.
std::string GifWriter::Fail(int gif_error) {
  if (!failure_.empty()) return failure_;
  if (file_.Failure().Failed()) {
    failure_ = runtime::CannotWrite(path_, file_.Failure());
  } else {
    failure_ = "cannot write " + runtime::SafePath(path_) + ": " + GifErrorString(gif_error);
  }
  return failure_;
}

std::string GifWriter::Open(const std::string& path, int width, int height) {
  Close();
  path_ = path;
  failure_.clear();
  if (runtime::FileError e = file_.Begin(path, runtime::WriteMode::Replace); e.Failed()) {
    return runtime::CannotWrite(path, e);
  }
  int error = 0;
  gif_ = EGifOpen(this, Put, &error);
  if (gif_ == nullptr) {
    Fail(error);
    // Close returns at once while gif_ is null, so this path has to abandon the file itself.
    file_.Abandon();
    return failure_;
  }
  width_ = width;
  height_ = height;
  // Has to come before the screen descriptor, because the version is written together with it. The
  // extension blocks below belong to GIF89a.
  EGifSetGifVersion(gif_, true);
  // NETSCAPE2.0 application block: loop for ever.
  static const std::array<GifByteType, 11> kApp = {'N', 'E', 'T', 'S', 'C', 'A',
                                                   'P', 'E', '2', '.', '0'};
  // After the block's id 1 come two bytes of loop count, low byte first; 0 means no end.
  static const std::array<GifByteType, 3> kLoop = {1, 0, 0};
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, kApp.size(), kApp.data()) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, kLoop.size(), kLoop.data()) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    Fail(gif_->Error);
    return Close();
  }
  return {};
}

std::string GifWriter::AddFrame(const uint8_t* pixels, const std::vector<Rgb>& palette,
                                int delay_cs) {
  if (gif_ == nullptr) return "GIF not open";
  if (!failure_.empty()) return failure_;
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay_cs;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&gcb, extension.data());
  // A graphics control block applies to the image that follows it, so it goes out before the
  // descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) ==
      GIF_ERROR) {
    return Fail(gif_->Error);
  }
  // A short palette is filled up with black and entries past 256 are ignored. With 256 entries
  // every byte in pixels has a colour.
  std::array<GifColorType, 256> colours{};
  for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) {
    colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // giflib copies the map into its own state, so it can be freed before the result is checked.
  int result = EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map);
  GifFreeMapObject(map);
  if (result == GIF_ERROR) return Fail(gif_->Error);
  for (int y = 0; y < height_; ++y) {
    // giflib's row parameter is not const. It masks indices to the map's depth, and with 256
    // entries that leaves all eight bits as they are.
    auto* row = const_cast<GifPixelType*>(pixels + static_cast<size_t>(y) * width_);
    if (EGifPutLine(gif_, row, width_) == GIF_ERROR) return Fail(gif_->Error);
  }
  return {};
}

std::string GifWriter::Close() {
  // A second Close returns an empty text, even when the first one reported a failure.
  if (gif_ == nullptr) return {};
  int error = 0;
  // giflib writes the trailer and frees its state; any failure shows here.
  if (EGifCloseFile(gif_, &error) == GIF_ERROR) Fail(error);
  gif_ = nullptr;
  if (failure_.empty()) {
    if (runtime::FileError e = file_.Commit(); e.Failed())
      failure_ = runtime::CannotWrite(path_, e);
  }
  file_.Abandon();
  return failure_;
}

}  // namespace imageio
