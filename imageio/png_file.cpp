// SPDX-License-Identifier: GPL-2.0-or-later
// libpng's classic interface. libpng reports an error by longjmp back to the function that
// called setjmp, skipping every frame in between: only the small functions marked "longjmp
// frame" call setjmp, and they and the calls below them hold no C++ object with a destructor.
// The C++ side prepares every buffer before and copies results after.
#include "imageio/png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "gfx/dac_colour.h"

namespace imageio {

std::vector<Rgb> ExpandDacPalette(const uint8_t* components) {
  std::vector<Rgb> colours(256);
  for (size_t i = 0; i < 256; ++i) {
    colours[i] = {gfx::DacLevelTo8Bit(components[3 * i]),
                  gfx::DacLevelTo8Bit(components[3 * i + 1]),
                  gfx::DacLevelTo8Bit(components[3 * i + 2])};
  }
  return colours;
}

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// libpng's message of the last error, kept in plain storage so that the jump skips nothing.
struct ErrorSink {
  char text[160];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->text, sizeof sink->text, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an odd colour profile from an editor, say) change nothing that is read.
void OnPngWarning(png_structp, png_const_charp) {}

struct WriteJob {
  FILE* file;
  png_uint_32 width, height;
  const png_color* palette;  // null: the rows are red, green, blue

  int palette_count;
  const png_byte* alpha;
  int alpha_count;
  png_bytepp rows;
};

// longjmp frame.
bool WritePng(const WriteJob& job, ErrorSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    std::snprintf(sink.text, sizeof sink.text, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, job.file);
  png_set_IHDR(png, info, job.width, job.height, 8,
               job.palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
bool ReadInfo(ReadState& state, FILE* file) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_init_io(state.png, file);
  png_set_sig_bytes(state.png, 8);
  png_read_info(state.png, state.info);
  return true;
}

// longjmp frame: everything is read as eight bits per sample; palette images keep their
// indices, all others become red, green, blue, alpha.
bool ReadTransforms(ReadState& state, bool indexed) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_set_interlace_handling(state.png);
  if (indexed) {
    png_set_packing(state.png);
  } else {
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
  }
  png_read_update_info(state.png, state.info);
  return true;
}

// longjmp frame.
bool ReadRows(ReadState& state, png_bytepp rows) {
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_read_image(state.png, rows);
  png_read_end(state.png, nullptr);
  return true;
}

std::vector<png_bytep> RowPointers(std::vector<uint8_t>& pixels, size_t row_bytes,
                                   uint32_t height) {
  std::vector<png_bytep> rows(height);
  for (size_t y = 0; y < height; ++y) rows[y] = pixels.data() + y * row_bytes;
  return rows;
}

// Writes the job into a new file at path; a file that could not be written whole is removed when
// it is a regular file, so that no half-written picture is left.
std::string WriteFile(const std::string& path, WriteJob job) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  job.file = file;
  ErrorSink sink{};
  errno = 0;
  bool written = WritePng(job, sink);
  // A failed write of the file (a full disk) says more than libpng's "Write Error".
  std::string why = !written && errno != 0 ? std::strerror(errno) : sink.text;
  if (written && std::fflush(file) != 0) {
    written = false;
    why = std::strerror(errno);
  }
  struct stat st {};
  const bool regular = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = std::strerror(errno);
  }
  if (written) return {};
  if (regular) unlink(path.c_str());
  return "cannot write " + path + ": " + why;
}

}  // namespace

std::string WriteIndexedPng(const std::string& path, const IndexedImage& image) {
  std::vector<png_color> colours;
  for (const Rgb& c : image.palette) colours.push_back({c.r, c.g, c.b});
  if (colours.empty()) colours.push_back({0, 0, 0});
  std::vector<uint8_t> pixels = image.pixels;
  pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  std::vector<png_bytep> rows =
      RowPointers(pixels, static_cast<size_t>(image.width), static_cast<uint32_t>(image.height));

  return WriteFile(
      path, {nullptr, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
             colours.data(), static_cast<int>(colours.size()), image.alpha.data(),
             static_cast<int>(image.alpha.size()), rows.data()});
}

std::string WriteRgbPng(const std::string& path, int width, int height, const uint32_t* pixels) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  std::vector<png_bytep> rows =
      RowPointers(rgb, static_cast<size_t>(width) * 3, static_cast<uint32_t>(height));
  return WriteFile(path, {nullptr, static_cast<png_uint_32>(width),
                          static_cast<png_uint_32>(height), nullptr, 0, nullptr, 0, rows.data()});
}

std::string ReadPng(const std::string& path, PngImage& out, const PngLimits& limits) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return "cannot open " + path + ": " + std::strerror(errno);
  png_byte signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    return path + " is not a PNG file";
  }
  ReadState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.sink, OnPngError, OnPngWarning);
  state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
  struct Destroy {
    ReadState& s;
    ~Destroy() { png_destroy_read_struct(&s.png, &s.info, nullptr); }
  } destroy{state};
  if (state.info == nullptr) return "out of memory reading " + path;

  if (!ReadInfo(state, file.get())) return path + " is damaged: " + state.sink.text;
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  if (width > limits.max_width || height > limits.max_height ||
      uint64_t{width} * height > limits.max_pixels) {
    return path + " is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than " + std::to_string(limits.max_width) + " across, " +
           std::to_string(limits.max_height) + " down or " + std::to_string(limits.max_pixels) +
           " in all";
  }
  const bool indexed = png_get_color_type(state.png, state.info) == PNG_COLOR_TYPE_PALETTE;
  if (!ReadTransforms(state, indexed)) return path + " is damaged: " + state.sink.text;
  const size_t row_bytes = png_get_rowbytes(state.png, state.info);
  if (row_bytes != static_cast<size_t>(width) * (indexed ? 1 : 4)) {
    return path + ": unexpected row layout";
  }

  IndexedImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  if (indexed) {
    png_colorp colours = nullptr;
    int count = 0;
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
  if (!ReadRows(state, rows.data())) return path + " is damaged: " + state.sink.text;
  out.indexed = indexed;
  out.image = std::move(image);
  return {};
}

std::string ReadIndexedPng(const std::string& path, IndexedImage& image, const PngLimits& limits) {
  PngImage png;
  if (std::string e = ReadPng(path, png, limits); !e.empty()) return e;
  if (!png.indexed) return path + " is not an indexed (palette) PNG";
  image = std::move(png.image);
  return {};
}

}  // namespace imageio
