// SPDX-License-Identifier: GPL-2.0-or-later
// libpng's classic interface. libpng reports an error by longjmp back to the function that
// called setjmp, skipping every frame in between: only the small functions marked "longjmp
// frame" call setjmp, and they and the calls below them hold no C++ object with a destructor.
// The C++ side prepares every buffer before and copies results after.
#include "imageio/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/safe_files.h"

#include "pc/dac_colour.h"

namespace imageio {

// Turns pixels in memory into PNG bytes and PNG files back into pixels through libpng. When
// writing, the C++ functions lay out colours, pixels and row pointers, pack them into a WriteJob,
// and Encode runs the libpng calls while OnPngWrite collects the output. When reading, the file is
// loaded whole, then ReadInfo, ReadTransforms and ReadRows must run in that order on one
// ReadState, with the size limits checked between the first two. Error texts travel through the
// ErrorSink given to libpng at creation, and an empty string means success.
std::vector<Rgb> ExpandDacPalette(const uint8_t* components) {
  std::vector<Rgb> colours(256);
  for (size_t i = 0; i < 256; ++i) {
    // Entry i takes three consecutive components, so entry 1 uses bytes 3, 4 and 5; the caller
    // must supply all 768.
    colours[i] = {pc::DacLevelTo8Bit(components[3 * i]), pc::DacLevelTo8Bit(components[3 * i + 1]),
                  pc::DacLevelTo8Bit(components[3 * i + 2])};
  }
  return colours;
}

namespace {

// libpng's message of the last error, kept in plain storage so that the jump skips nothing.
struct ErrorSink {
  // A longer message is cut to 159 characters and its terminating zero.
  char text[160];
};

// libpng requires its error handler not to return. The text is copied before the jump because the
// message may live in a frame that the jump discards.
void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->text, sizeof sink->text, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an odd colour profile from an editor, say) change nothing that is read.
void OnPngWarning(png_structp, png_const_charp) {}

// The encoded file grows in memory, and only a whole one is handed to the file layer.
struct Output {
  std::vector<uint8_t>* bytes;
};

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    out->bytes->insert(out->bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    // The exception is turned into a flag here because it must not unwind through libpng's C
    // frames.
    stored = false;
  }
  // After the try block, so that the jump skips no C++ frame.
  if (!stored) png_error(png, "out of memory");
}

// Nothing is buffered outside the vector, so there is nothing to flush. An empty function is still
// passed, since a null one would select libpng's default, which treats the io pointer as a stdio
// file.
void OnPngFlush(png_structp) {}

// The whole file, read before libpng sees it.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void OnPngRead(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  // at never exceeds size, so the subtraction cannot wrap, whereas at + length could. With size
  // 100 and at 90, a request for 20 finds 10 left and stops before any copy.
  if (in->size - in->at < length) png_error(png, "the file ends early");
  std::memcpy(data, in->data + in->at, length);
  in->at += length;
}

// Everything here is borrowed: the arrays behind the pointers must outlive the EncodePng call.
struct WriteJob {
  png_uint_32 width, height;
  const png_color* palette;  // null: the rows are red, green, blue

  int palette_count;
  const png_byte* alpha;
  int alpha_count;
  png_bytepp rows;
};

// longjmp frame.
bool EncodePng(const WriteJob& job, Output& out, ErrorSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // The destroy call accepts null pointers, so it serves whichever of the two creations failed.
    png_destroy_write_struct(&png, &info);
    std::snprintf(sink.text, sizeof sink.text, "out of memory");
    return false;
  }
  // setjmp returns 0 at first and 1 after an error in any call below. png and info are not changed
  // after this point, so they still hold valid values when the jump arrives.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, job.width, job.height, 8,
               job.palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency have to be set before png_write_info, which writes their chunks
  // ahead of the pixels.
  if (job.palette != nullptr) png_set_PLTE(png, info, job.palette, job.palette_count);
  if (job.alpha_count > 0) png_set_tRNS(png, info, job.alpha, job.alpha_count, nullptr);
  png_write_info(png, info);
  png_write_image(png, job.rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ErrorSink sink{};
};

// longjmp frame: the signature, the header and the chunks before the pixels.
bool ReadInfo(ReadState& state, Input& in) {
  // Each stage sets its own jump target, because the one set by an earlier stage is dead once that
  // function has returned.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_read_fn(state.png, &in, OnPngRead);
  // ReadPng has already checked the 8 signature bytes and starts Input after them, so libpng must
  // be told not to expect them.
  png_set_sig_bytes(state.png, 8);
  png_read_info(state.png, state.info);
  return true;
}

// longjmp frame: everything is read as eight bits per sample; palette images keep their
// indices, all others become red, green, blue, alpha.
bool ReadTransforms(ReadState& state, bool indexed) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  // Lets png_read_image make all the passes of an interlaced file, so that the rows end up
  // complete.
  png_set_interlace_handling(state.png);
  if (indexed) {
    // Indices of 1, 2 or 4 bits are spread to one byte each, with their values unchanged.
    png_set_packing(state.png);
  } else {
    // Raises grey samples below 8 bits to 8 and turns a tRNS chunk into a real alpha channel. The
    // opaque filler added below then affects only images still without alpha.
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
  }
  // Applies the requests above to info; the row size read afterwards depends on it.
  png_read_update_info(state.png, state.info);
  return true;
}

// longjmp frame.
bool ReadRows(ReadState& state, png_bytepp rows) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_read_image(state.png, rows);
  // Reads on to the end of the file, so damage after the pixels also fails; the null info discards
  // what those chunks hold.
  png_read_end(state.png, nullptr);
  return true;
}

// The pointers lead into pixels, which must not be resized or destroyed while they are in use.
std::vector<png_bytep> RowPointers(std::vector<uint8_t>& pixels, size_t row_bytes,
                                   uint32_t height) {
  std::vector<png_bytep> rows(height);
  for (size_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * row_bytes;
  return rows;
}

// The job's PNG in memory; libpng's own message on failure, which says how the encoding failed.
std::string Encode(const WriteJob& job, std::vector<uint8_t>& bytes) {
  bytes.clear();
  Output out{&bytes};
  ErrorSink sink{};
  if (EncodePng(job, out, sink)) return {};
  // Drops the partial output, so a failed encoding leaves bytes empty.
  bytes.clear();
  return sink.text;
}

// The returned job points into colours, pixels and rows, which the caller owns and must keep alive
// until the encoding is done.
WriteJob IndexedJob(const IndexedImage& image, std::vector<png_color>& colours,
                    std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
  for (const Rgb& c : image.palette) colours.push_back({c.r, c.g, c.b});
  // PNG does not allow an empty palette, so a single black entry stands in.
  if (colours.empty()) colours.push_back({0, 0, 0});
  pixels = image.pixels;
  // Makes every row pointer valid whatever the length of the input: a 4 x 2 image with 6 indices
  // gains two zeros, and surplus ones are cut off.
  pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  rows = RowPointers(pixels, static_cast<size_t>(image.width), static_cast<uint32_t>(image.height));
  return {static_cast<png_uint_32>(image.width),
          static_cast<png_uint_32>(image.height),
          colours.data(),
          static_cast<int>(colours.size()),
          image.alpha.data(),
          static_cast<int>(image.alpha.size()),
          rows.data()};
}

}  // namespace

std::string EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& bytes) {
  std::vector<png_color> colours;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  return Encode(IndexedJob(image, colours, pixels, rows), bytes);
}

std::string EncodeRgbPng(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& bytes) {
  // libpng takes non-const row pointers, hence the copy; rgb must hold width x height x 3 bytes.
  std::vector<uint8_t> copy(rgb,
                            rgb + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  std::vector<png_bytep> rows =
      RowPointers(copy, static_cast<size_t>(width) * 3, static_cast<uint32_t>(height));
  return Encode({static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), nullptr, 0,
                 nullptr, 0, rows.data()},
                bytes);
}

std::string EncodeXrgbPng(int width, int height, const uint32_t* pixels,
                          std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    // The casts keep the low 8 bits after each shift: 0x00123456 gives 0x12, 0x34, 0x56.
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return EncodeRgbPng(width, height, rgb.data(), bytes);
}

std::string WriteIndexedPng(const std::string& path, const IndexedImage& image) {
  std::vector<uint8_t> bytes;
  // Encoding finishes before the path is touched, so a failure here leaves an existing file as it
  // was.
  if (std::string e = EncodeIndexedPng(image, bytes); !e.empty()) {
    return "cannot write " + runtime::SafePath(path) + ": " + e;
  }
  if (runtime::FileError e = runtime::WriteWholeFile(path, bytes); e.Failed()) {
    return runtime::CannotWrite(path, e);
  }
  return {};
}

std::string ReadPng(const std::string& path, PngImage& out, const PngLimits& limits) {
  std::vector<uint8_t> file;
  if (runtime::FileError e = runtime::ReadWholeFile(path, limits.max_file_bytes, file);
      e.Failed()) {
    return runtime::CannotRead(path, e);
  }
  const std::string shown = runtime::SafePath(path);
  // The length test comes first because the signature comparison reads 8 bytes.
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return shown + " is not a PNG file";
  Input in{file.data(), file.size(), 8};
  ReadState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.sink, OnPngError, OnPngWarning);
  state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
  // Frees the libpng structures on every return below. It is declared after state, so it is
  // destroyed first, while the pointers it refers to still exist.
  struct Destroy {
    ReadState& s;
    ~Destroy() { png_destroy_read_struct(&s.png, &s.info, nullptr); }
  } destroy{state};
  if (state.info == nullptr) return "out of memory reading " + shown;

  if (!ReadInfo(state, in)) return shown + " is damaged: " + state.sink.text;
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  // The product is taken in 64 bits; in 32 bits, 65536 x 65536 would wrap to 0 and pass a limit on
  // the total.
  if (width > limits.max_width || height > limits.max_height ||
      uint64_t{width} * height > limits.max_pixels) {
    return shown + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than " + std::to_string(limits.max_width) + " across, " +
           std::to_string(limits.max_height) + " down or " + std::to_string(limits.max_pixels) +
           " in all";
  }
  const bool indexed = png_get_color_type(state.png, state.info) == PNG_COLOR_TYPE_PALETTE;
  if (!ReadTransforms(state, indexed)) return shown + " is damaged: " + state.sink.text;
  const size_t row_bytes = png_get_rowbytes(state.png, state.info);
  // The buffer and row pointers are sized from this value, and callers rely on exactly one byte
  // per index or four per pixel.
  if (row_bytes != static_cast<size_t>(width) * (indexed ? 1 : 4)) {
    return shown + ": unexpected row layout";
  }

  IndexedImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  if (indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    // The colours belong to libpng and go away with its structures, so they are copied; the same
    // holds for the alpha values below.
    if (png_get_PLTE(state.png, state.info, &colours, &count) != 0) {
      for (int i = 0; i < count; ++i)
        image.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    if (png_get_tRNS(state.png, state.info, &alpha, &alpha_count, nullptr) != 0) {
      image.alpha.assign(alpha, alpha + alpha_count);
    }
  }
  image.pixels.assign(row_bytes * height, 0);
  std::vector<png_bytep> rows = RowPointers(image.pixels, row_bytes, height);
  if (!ReadRows(state, rows.data())) return shown + " is damaged: " + state.sink.text;
  // out is assigned only after the last row and the file's end were read, so a failed read leaves
  // the caller's image unchanged.
  out.indexed = indexed;
  out.image = std::move(image);
  return {};
}

std::string ReadIndexedPng(const std::string& path, IndexedImage& image, const PngLimits& limits) {
  PngImage png;
  if (std::string e = ReadPng(path, png, limits); !e.empty()) return e;
  // The file has been fully decoded by now, so damage or excess size is reported in preference to
  // the wrong kind; image is still untouched.
  if (!png.indexed) return runtime::SafePath(path) + " is not an indexed (palette) PNG";
  image = std::move(png.image);
  return {};
}

}  // namespace imageio
