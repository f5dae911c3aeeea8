// SPDX-License-Identifier: GPL-2.0-or-later
// gfxtool: sprite sheets from indexed PNGs, their listing, and back to indexed PNGs.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/palette_match.h"
#include "apps/tool_files.h"
#include "apps/tool_options.h"
#include "frontend/sprite_sheet.h"
#include "frontend/state.h"
#include "gfx/sprite_format.h"
#include "imageio/png_file.h"
#include "imageio/sprite_sheet_writer.h"
#include "pc/machine.h"
#include "platform/crash_report.h"
#include "platform/file_system.h"
#include "platform/process_setup.h"
#include "platform/utf8_path.h"
#include "runtime/arguments.h"
#include "runtime/error_stop.h"
#include "runtime/safe_files.h"

namespace {

constexpr const char* kUsage =
    "usage: gfxtool pack OUT.gfx IN.png... [--palette PAL [--exact]]\n"
    "       gfxtool list FILE.gfx\n"
    "       gfxtool unpack FILE.gfx DIR [--palette PAL]\n"
    "       gfxtool --help | --version\n"
    "  pack       builds a sheet, one sprite per PNG in the order given. Without --palette the\n"
    "             PNGs must be indexed and their indices are kept (index 0 is transparent).\n"
    "  --palette  PAL is a 768-byte palette (as Pal1.Pal). pack maps each pixel of any PNG\n"
    "             (indexed, grey, truecolour, with alpha) to the entry of the same colour;\n"
    "             alpha 0 becomes index 0; a colour in no entry takes the nearest one, with a\n"
    "             warning. unpack colours its PNGs with PAL (grey levels without). An entry\n"
    "             that repeats an earlier one's colour gets a colour of its own that rounds to\n"
    "             the same 6-bit values, so an edited PNG packs back to the same indices.\n"
    "  --exact    a colour in no entry, or an index past the PNG's own palette, is an error,\n"
    "             naming the first such pixel\n"
    "  list       number, position, width, height per sprite\n"
    "  unpack     DIR/spriteNNNN.png per sprite, index 0 transparent\n"
    "  An output is written whole or not at all, and never over an input or over a file of\n"
    "  another kind (a forgotten OUT.gfx is bad usage).\n"
    "exit status: 0 done, 2 bad usage, a bad input or an output not written\n";

constexpr const char* kVersion = "gfxtool " RUNVQ_VERSION;

// Four digits: the sheet holds at most 1,000 sprites, so the shell's order is sprite order.
constexpr int kNameDigits = 4;
static_assert(gfx::kMaxSheetSprites <= 9999);

// A message holds file names, which may hold anything: shown safely, whole.
constexpr size_t kMessageBytes = 4096;

int Fail(const std::string& problem) {
  std::fprintf(stderr, "gfxtool: %s\n", runtime::SafeText(problem, kMessageBytes).c_str());
  return 2;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "gfxtool: %s\n%s", runtime::SafeText(problem, kMessageBytes).c_str(),
               kUsage);
  return 2;
}

// A 768-byte palette file as 256 eight-bit colours, each entry's own (DistinctColours).
bool ReadGamePalette(const std::string& path, std::vector<imageio::Rgb>& colours,
                     std::string& problem) {
  std::vector<uint8_t> dac;
  problem = apps::ReadSmallFile(path, apps::kPalRecordBytes, dac);
  if (!problem.empty()) return false;
  const std::string shown = runtime::SafePath(path);
  if (dac.size() == apps::kPalRecordBytes) {
    problem = shown +
              ": 1,024 bytes, the record layout of .Pal files; --palette takes the 768-byte "
              "layout (as Pal1.Pal), which paltool makes: paltool convert " +
              shown + " OUT.pal --to rgb";
  } else if (dac.size() != pc::kDacBytes) {
    problem = shown + ": " + std::to_string(dac.size()) + " bytes, not a palette of 768";
  } else {
    problem = apps::CheckSixBit(path, dac);
  }
  if (!problem.empty()) return false;
  colours = apps::DistinctColours(dac.data());
  return true;
}

bool EndsWith(const std::string& name, const std::string& suffix) {
  return name.size() > suffix.size() &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What unpack writes without --palette: entry k is grey level k.
bool IsGreyRamp(const std::vector<imageio::Rgb>& palette) {
  for (size_t k = 0; k < palette.size(); ++k) {
    const auto v = static_cast<uint8_t>(k);
    if (!(palette[k] == imageio::Rgb{v, v, v})) return false;
  }
  return true;
}

std::string Hex(imageio::Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

struct PackOptions {
  std::vector<imageio::Rgb> palette;  // empty: keep the PNGs' indices
  bool exact = false;
};

std::string PixelPlace(const imageio::IndexedImage& image, size_t p) {
  return "pixel (" + std::to_string(p % static_cast<size_t>(image.width)) + ", " +
         std::to_string(p / static_cast<size_t>(image.width)) + ")";
}

// The first pixel whose index is past the picture's own palette, with the count of such pixels.
size_t PixelsPastPalette(const imageio::IndexedImage& image, size_t& first) {
  size_t count = 0;
  for (size_t p = 0; p < image.pixels.size(); ++p) {
    if (image.pixels[p] < image.palette.size()) continue;
    if (count++ == 0) first = p;
  }
  return count;
}

// A picture's pixels as indices of the game's palette. Returns false with the problem when
// --exact refuses a colour.
bool MapToPalette(const std::string& in, const imageio::PngImage& png, const PackOptions& options,
                  std::vector<uint8_t>& indices, std::string& problem) {
  const apps::PaletteMatcher matcher(options.palette);
  const imageio::IndexedImage& image = png.image;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  indices.assign(count, 0);
  size_t off_palette = 0, shared = 0, partly_transparent = 0, past_palette = 0;
  std::string first_off, first_past;
  for (size_t p = 0; p < count; ++p) {
    imageio::Rgb colour{0, 0, 0};
    uint8_t alpha = 255;
    int hint = -1;
    if (png.indexed) {
      const uint8_t k = image.pixels[p];
      if (k < image.palette.size()) {
        colour = image.palette[k];
      } else {
        // An index the picture's own palette does not hold has no colour to map.
        const std::string where = PixelPlace(image, p) + " has index " + std::to_string(k) +
                                  ", past the " + std::to_string(image.palette.size()) +
                                  " entries of its palette";
        if (options.exact) {
          problem = runtime::SafePath(in) + ": " + where;
          return false;
        }
        if (past_palette++ == 0) first_past = where;
      }
      if (k < image.alpha.size()) alpha = image.alpha[k];
      hint = k;
    } else {
      const uint8_t* rgba = &image.pixels[4 * p];
      colour = {rgba[0], rgba[1], rgba[2]};
      alpha = rgba[3];
    }
    if (alpha == 0) continue;  // transparent: index 0
    if (alpha != 255) ++partly_transparent;
    // An indexed pixel whose index holds its colour in the game's palette too keeps it, index 0
    // (transparent in a sprite) included.
    if (hint >= 0 && options.palette[static_cast<size_t>(hint)] == colour) {
      indices[p] = static_cast<uint8_t>(hint);
      continue;
    }
    const apps::Match match = matcher.Find(colour, hint);
    indices[p] = match.index;
    if (match.shared) ++shared;
    if (match.exact) continue;
    const std::string where = PixelPlace(image, p) + " has colour " + Hex(colour);
    if (options.exact) {
      problem = in + ": " + where + ", which is in no entry of the palette";
      return false;
    }
    if (off_palette++ == 0) first_off = where;
  }
  if (off_palette > 0) {
    std::fprintf(stderr,
                 "gfxtool: warning: %s: %zu pixels have colours in no entry of the palette and "
                 "took the nearest (first: %s)\n",
                 runtime::SafePath(in).c_str(), off_palette, first_off.c_str());
  }
  if (past_palette > 0) {
    std::fprintf(stderr,
                 "gfxtool: warning: %s: %zu pixels have indices past its palette and were "
                 "taken as black (first: %s)\n",
                 runtime::SafePath(in).c_str(), past_palette, first_past.c_str());
  }
  if (shared > 0) {
    std::fprintf(stderr,
                 "gfxtool: warning: %s: %zu pixels have colours that several entries hold and "
                 "took the lowest of them\n",
                 runtime::SafePath(in).c_str(), shared);
  }
  if (partly_transparent > 0) {
    std::fprintf(stderr,
                 "gfxtool: warning: %s: %zu partly transparent pixels were taken as opaque\n",
                 runtime::SafePath(in).c_str(), partly_transparent);
  }
  return true;
}

int Pack(const std::string& out, const std::vector<std::string>& inputs, const PackOptions& options,
         const std::vector<std::string>& all_inputs) {
  // Checked before any work: a forgotten OUT would name the first picture. A name that Windows
  // changes says so before the extension is looked at ("s.gfx." ends in a dot, not in .gfx).
  if (std::string why = runtime::NameProblem(out); !why.empty()) {
    return Usage("cannot write " + runtime::SafePath(out) + ": " + why);
  }
  if (!EndsWith(out, ".gfx")) {
    return Usage("pack's OUT is a sprite sheet, whose name ends in .gfx, not '" +
                 runtime::SafePath(out) + "' (is OUT missing?)");
  }
  std::string problem;
  switch (apps::CheckOutput(out, all_inputs, apps::kSpriteSheet, problem)) {
    case apps::OutputCheck::Fine:
      break;
    case apps::OutputCheck::Refused:
      return Usage(problem);
    case apps::OutputCheck::CannotWrite:
      return Fail(problem);
  }
  // A sprite's size limits, checked from the PNG's header before its pixels are read.
  imageio::PngLimits limits;
  limits.max_width = gfx::kMaxSpriteWidth;
  limits.max_height = gfx::kMaxRecordBytes - gfx::kRecordHeaderBytes;
  limits.max_pixels = gfx::kMaxRecordBytes - gfx::kRecordHeaderBytes;
  std::vector<imageio::SpriteImage> sprites;
  for (const std::string& in : inputs) {
    imageio::PngImage png;
    if (std::string e = imageio::ReadPng(in, png, limits); !e.empty()) {
      if (e.find(" pixels, more than ") != std::string::npos) {
        e += ": a sprite's record holds at most 32,767 bytes and 4,095 pixels across";
      }
      return Fail(e);
    }
    imageio::SpriteImage sprite{png.image.width, png.image.height, {}};
    if (!options.palette.empty()) {
      if (!MapToPalette(in, png, options, sprite.pixels, problem)) return Fail(problem);
    } else if (!png.indexed) {
      return Fail(in + " is not an indexed (palette) PNG; give --palette PAL to map its colours");
    } else {
      if (!IsGreyRamp(png.image.palette)) {
        std::fprintf(stderr,
                     "gfxtool: warning: %s: its palette is not the grey levels that unpack "
                     "writes, so its colours may not be the game's; the indices are kept as "
                     "they are (--palette PAL maps the colours instead)\n",
                     runtime::SafePath(in).c_str());
      }
      size_t first = 0;
      if (const size_t past = PixelsPastPalette(png.image, first); past > 0) {
        std::fprintf(stderr,
                     "gfxtool: warning: %s: %zu pixels have indices past the %zu entries of its "
                     "palette, kept as they are (first: %s, index %d)\n",
                     runtime::SafePath(in).c_str(), past, png.image.palette.size(),
                     PixelPlace(png.image, first).c_str(), png.image.pixels[first]);
      }
      sprite.pixels = std::move(png.image.pixels);
    }
    sprites.push_back(std::move(sprite));
  }
  std::vector<uint8_t> file;
  if (std::string e = imageio::EncodeSpriteSheet(sprites, file); !e.empty()) return Fail(e);
  if (std::string e = apps::WriteWholeFile(out, file); !e.empty()) return Fail(e);
  return 0;
}

// A sheet and its index, the tool's own: the menu's state is not touched.
struct LoadedSheet {
  frontend::SpriteWords sheet;
  frontend::SpriteWords index;
};

// The sheet as the menu loads it, with the menu's own checks; the loader appends ".gfx".
bool LoadSheet(const std::string& path, LoadedSheet& loaded, std::string& problem) {
  const std::string suffix = ".gfx";
  if (!EndsWith(path, suffix)) {
    problem = runtime::SafePath(path) + ": a sprite sheet's name ends in .gfx";
    return false;
  }
  // What the loader would call only "Permission denied" or "Bad file mode" (a folder, a FIFO).
  platform::OsFile file;
  if (runtime::FileError e = runtime::OpenForReading(path, file); e.Failed()) {
    problem = runtime::CannotRead(path, e);
    return false;
  }
  file.Close();
  try {
    frontend::LoadSpriteSheet(path.substr(0, path.size() - suffix.size()), loaded.sheet);
    frontend::BuildSpriteIndex(loaded.sheet, loaded.index);
  } catch (const runtime::ErrorStopped& stop) {
    problem = platform::PathForDisplay(path) + ": " + std::string(runtime::ErrorText(stop.error));
    return false;
  }
  return true;
}

struct Sprite {
  int position, width, height;
  std::span<const uint8_t> record;
};

Sprite SpriteAt(const LoadedSheet& loaded, int16_t k) {
  std::span<const uint8_t> record = frontend::SpriteRecord(loaded.sheet, loaded.index, k);
  return {loaded.index(k), gfx::RecordWidth(record.data()), gfx::RecordHeight(record.data()),
          record};
}

int List(const std::string& path) {
  std::string problem;
  LoadedSheet loaded;
  if (!LoadSheet(path, loaded, problem)) return Fail(problem);
  std::printf("sprite  position  width  height\n");
  for (int16_t k = 1; k <= loaded.index.Last(); ++k) {
    const Sprite s = SpriteAt(loaded, k);
    std::printf("%6d  %8d  %5d  %6d\n", k, s.position, s.width, s.height);
  }
  return 0;
}

int WriteSprites(const LoadedSheet& loaded, const std::string& dir,
                 const std::vector<imageio::Rgb>& colours, const std::string& path,
                 const std::string& palette_path);

int Unpack(const std::string& path, const std::string& dir, const std::string& palette_path) {
  std::string problem;
  LoadedSheet loaded;
  if (!LoadSheet(path, loaded, problem)) return Fail(problem);
  std::vector<imageio::Rgb> colours;
  if (palette_path.empty()) {
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<uint8_t>(i);
      colours.push_back({v, v, v});
    }
  } else if (!ReadGamePalette(palette_path, colours, problem)) {
    return Fail(problem);
  }
  runtime::OutputFolders folders;
  if (std::string why = folders.Make(dir); !why.empty()) return Fail(why);
  // A sprite that cannot be written stops the run, which takes away the folders it made, if
  // nothing went in them.
  const int status = WriteSprites(loaded, dir, colours, path, palette_path);
  if (status != 0) folders.RemoveEmpty();
  return status;
}

int WriteSprites(const LoadedSheet& loaded, const std::string& dir,
                 const std::vector<imageio::Rgb>& colours, const std::string& path,
                 const std::string& palette_path) {
  std::string problem;
  for (int16_t k = 1; k <= loaded.index.Last(); ++k) {
    const Sprite s = SpriteAt(loaded, k);
    if (s.width < 1 || s.height < 1) {
      std::fprintf(stderr, "gfxtool: sprite %d is empty, no PNG written\n", k);
      continue;
    }
    imageio::IndexedImage image;
    image.width = s.width;
    image.height = s.height;
    image.palette = colours;
    image.alpha = {0};  // index 0 is transparent in a sprite, and so in every editor
    // Pixels that a record claims past the end of the sheet are not there: transparent.
    image.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    const size_t available = std::min(image.pixels.size(), s.record.size() - 4);
    std::copy_n(s.record.begin() + 4, available, image.pixels.begin());
    char name[32];
    std::snprintf(name, sizeof name, "sprite%0*d.png", kNameDigits, k);
    const std::string out = platform::Utf8FromPath(platform::PathFromUtf8(dir) / name);
    std::vector<std::string> inputs = {path};
    if (!palette_path.empty()) inputs.push_back(palette_path);
    if (apps::CheckOutput(out, inputs, apps::kPngFile, problem) != apps::OutputCheck::Fine) {
      return Fail(problem);
    }
    if (std::string e = imageio::WriteIndexedPng(out, image); !e.empty()) return Fail(e);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  platform::InstallCrashReport(kVersion);
  std::string palette;
  bool exact = false, help = false, version = false;
  const std::vector<runtime::OptionRow> rows = {
      runtime::FlagRow("--help", help, "-h"),
      runtime::FlagRow("--version", version),
      runtime::FlagRow("--exact", exact),
      runtime::NameRow("--palette", palette, "a file"),
  };
  runtime::ReadArguments read = runtime::ReadCommandLine(argc, argv, rows);
  if (!read.error.empty()) return Usage(read.error);
  if (apps::AnswerHelpOrVersion(help, version, kUsage, kVersion)) return 0;
  if (read.positional.empty()) return Usage("no command");
  const std::string command = read.positional[0];
  const std::vector<std::string> rest(read.positional.begin() + 1, read.positional.end());
  if (command != "pack" && exact) return Usage("--exact belongs to pack");
  if (command == "pack") {
    if (rest.size() < 2) return Usage("pack needs OUT.gfx and at least one PNG");
    if (exact && palette.empty()) return Usage("--exact needs --palette");
    PackOptions options;
    options.exact = exact;
    if (!palette.empty()) {
      std::string problem;
      if (!ReadGamePalette(palette, options.palette, problem)) return Fail(problem);
    }
    std::vector<std::string> inputs(rest.begin() + 1, rest.end());
    std::vector<std::string> all_inputs = inputs;
    if (!palette.empty()) all_inputs.push_back(palette);
    return Pack(rest[0], inputs, options, all_inputs);
  }
  if (command == "list") {
    if (rest.size() != 1 || !palette.empty()) return Usage("list needs one FILE.gfx");
    return List(rest[0]);
  }
  if (command == "unpack") {
    if (rest.size() != 2) return Usage("unpack needs FILE.gfx and DIR");
    if (std::string why = runtime::NameProblem(rest[1]); !why.empty()) {
      return Usage("cannot make the folder " + runtime::SafePath(rest[1]) + ": " + why);
    }
    return Unpack(rest[0], rest[1], palette);
  }
  return Usage("unknown command '" + command + "'");
}
