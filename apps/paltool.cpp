// SPDX-License-Identifier: GPL-2.0-or-later
// paltool: palette files between the 768-byte layout and the 1,024-byte record layout, as a
// PNG swatch or as text.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/tool_files.h"
#include "apps/tool_options.h"
#include "imageio/png_file.h"
#include "palette/pal_record.h"
#include "pc/machine.h"
#include "platform/crash_report.h"
#include "platform/process_setup.h"
#include "runtime/arguments.h"
#include "runtime/safe_files.h"

namespace {

// Turns a 256-entry palette file into the other layout, an indexed PNG or a printed table. main
// parses the options and hands the first positional word to Run, which checks the argument count
// and picks Convert, Swatch or Show. These three read through ReadPalette, so whatever the input's
// layout, they work on 768 bytes in red, green, blue order. Failures travel upwards as an optional
// Failure, where an empty optional means success, and main passes them to Report, whose return
// value becomes the exit status.
constexpr const char* kUsage =
    "usage: paltool convert IN OUT --to rgb|pal [--from rgb|pal]\n"
    "       paltool swatch PAL OUT.png [--from rgb|pal]\n"
    "       paltool show PAL [--from rgb|pal]\n"
    "       paltool --help | --version\n"
    "  rgb  768 bytes: red, green, blue of entries 0 to 255 (the .RGB layout, also Pal1.Pal)\n"
    "  pal  1,024 bytes: one little-endian 32-bit record per entry, red + 256 x green +\n"
    "       65,536 x blue (the record layout of .Pal files)\n"
    "  --from  the input's layout; without it, found from the size (768 rgb, 1,024 pal)\n"
    "  --to    the output's layout (convert)\n"
    "  swatch draws the 256 colours as a 16 x 16 grid of 16 x 16-pixel cells, entry 0 at the\n"
    "  top left, row by row; show prints each entry's red, green and blue.\n"
    "  Components are 6-bit (0 to 63): convert and swatch refuse a file with others, show\n"
    "  lists them with a warning. An output is written whole or not at all, and never over\n"
    "  the input or over a file of another kind.\n"
    "exit status: 0 done, 1 the output could not be written, 2 bad usage or a bad input file\n";

constexpr const char* kVersion = "paltool " RUNVQ_VERSION;

constexpr size_t kRgbBytes = apps::kPaletteBytes;
constexpr size_t kPalBytes = apps::kPalRecordBytes;
// ReadPalette's result is later handed to the PNG code as a bare pointer without a length, so a
// size that no longer matches the machine's DAC must stop the build.
static_assert(kRgbBytes == pc::kDacBytes);

enum class Layout { Rgb, Pal };

// status becomes the exit status: 2 for bad usage or a bad input, 1 for an output that could not
// be written. With show_usage left false, a file error prints its message alone.
struct Failure {
  int status;
  std::string message;
  bool show_usage = false;
};

int Report(const Failure& failure) {
  // A message holds file names, which may hold anything: shown safely, whole.
  std::fprintf(stderr, "paltool: %s\n", runtime::SafeText(failure.message, 4096).c_str());
  if (failure.show_usage) std::fputs(kUsage, stderr);
  return failure.status;
}

// The braces fill Failure's fields in the order they are declared, here and in the two-value
// returns below, so that order has to stay.
Failure Usage(const std::string& problem) {
  return {2, problem, true};
}

// The match is exact and minds case: "rgb" gives a layout, while "RGB" gives nullopt, which main's
// option handler turns into an error text.
std::optional<Layout> ParseLayout(const std::string& text) {
  if (text == "rgb") return Layout::Rgb;
  if (text == "pal") return Layout::Pal;
  return std::nullopt;
}

const char* LayoutName(Layout layout) {
  return layout == Layout::Rgb ? "rgb" : "pal";
}

// The 768 components of a file in either layout; without a layout, the size decides. A
// component outside 0 to 63 is refused, or with out_of_range given, told there and kept as the
// low 8 bits that the loader writes to the adapter.
std::optional<Failure> ReadPalette(const std::string& path, std::optional<Layout> layout,
                                   std::vector<uint8_t>& components,
                                   std::string* out_of_range = nullptr) {
  std::vector<uint8_t> bytes;
  // The limit is the larger layout's size, so a file above 1,024 bytes fails here as a read error
  // and never reaches the size checks below.
  if (std::string e = apps::ReadSmallFile(path, kPalBytes, bytes); !e.empty()) {
    return Failure{2, e};
  }
  const std::string shown = runtime::SafePath(path);
  // Only an exact size picks a layout: 768 gives Rgb and 1,024 gives Pal, while an empty file or
  // one of 800 bytes is refused with its size in the message.
  if (!layout) {
    if (bytes.size() == kRgbBytes) layout = Layout::Rgb;
    if (bytes.size() == kPalBytes) layout = Layout::Pal;
    if (!layout) {
      return Failure{2, shown + ": " + std::to_string(bytes.size()) +
                            " bytes, neither the rgb layout (768) nor pal (1,024)"};
    }
  }
  // A layout found from the size passes this; it catches a --from that contradicts the file, such
  // as --from rgb with 1,024 bytes. The pal loop below depends on it too, since it reads records
  // up to offset 4 * 255.
  const size_t expected = layout == Layout::Rgb ? kRgbBytes : kPalBytes;
  if (bytes.size() != expected) {
    return Failure{2, shown + ": " + std::to_string(bytes.size()) + " bytes, but the " +
                          LayoutName(*layout) + " layout has " + std::to_string(expected)};
  }
  std::string range;
  if (layout == Layout::Rgb) {
    // The rgb file is already in the working order, so its buffer is taken over whole; bytes must
    // not be read after this.
    components = std::move(bytes);
    range = apps::CheckSixBit(path, components);
  } else {
    components.assign(kRgbBytes, 0);
    for (size_t k = 0; k < 256; ++k) {
      // A record holds whole numbers, negative ones too.
      const palette::PalRecordComponents c = palette::UnpackPalRecord(&bytes[4 * k]);
      // The values stay 32-bit and signed until they have been checked, so the message shows the
      // file's own number. The cut to 8 bits follows: 300 is reported as 300 and kept as 44, and
      // -1 is kept as 255.
      const int32_t values[3] = {c.red, c.green, c.blue};
      // Once range holds a text the check stops, so the first bad component in file order is the
      // one reported; the values after it are still stored.
      for (size_t i = 0; i < 3 && range.empty(); ++i) {
        range = apps::SixBitProblem(path, k, i, values[i]);
      }
      // Kept as the low 8 bits the loader writes to the adapter.
      for (size_t i = 0; i < 3; ++i) components[3 * k + i] = static_cast<uint8_t>(values[i]);
    }
  }
  // components is filled by now in either case. A caller that passes out_of_range gets success
  // even for bad values, so it has to look at that string as well.
  if (range.empty()) return std::nullopt;
  if (out_of_range == nullptr) return Failure{2, range};
  *out_of_range = range;
  return std::nullopt;
}

// An output is never one of the inputs nor a file of another kind that is there already.
std::optional<Failure> CheckOutput(const std::string& out, const std::string& in,
                                   const apps::OutputKind& kind) {
  std::string problem;
  // A refusal counts as a mistake in the command and exits 2 with the usage text; an output that
  // cannot be written leaves the switch and exits 1 with its message alone.
  switch (apps::CheckOutput(out, {in}, kind, problem)) {
    case apps::OutputCheck::Fine:
      return std::nullopt;
    case apps::OutputCheck::Refused:
      return Usage(problem);
    case apps::OutputCheck::CannotWrite:
      break;
  }
  return Failure{1, problem};
}

std::optional<Failure> WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (std::string e = apps::WriteWholeFile(path, bytes); !e.empty()) return Failure{1, e};
  return std::nullopt;
}

// The output is checked before the input is read, so with both at fault the output is the one
// reported. from and to may name the same layout; the file is then range-checked and written again
// in that layout.
std::optional<Failure> Convert(const std::string& in, const std::string& out,
                               std::optional<Layout> from, Layout to) {
  if (auto failure = CheckOutput(out, in, apps::kPaletteFile)) return failure;
  std::vector<uint8_t> components;
  if (auto failure = ReadPalette(in, from, components)) return failure;
  if (to == Layout::Rgb) return WriteBytes(out, components);
  // The zero fill leaves the fourth byte of each record at 0. ReadPalette was called without
  // out_of_range, so each component is at most 63 and fits its own byte: red 10, green 20, blue 30
  // becomes the bytes 10, 20, 30, 0, which is 1,971,210 as a little-endian number.
  std::vector<uint8_t> records(kPalBytes, 0);
  for (size_t k = 0; k < 256; ++k) {
    for (size_t c = 0; c < 3; ++c) records[4 * k + c] = components[3 * k + c];
  }
  return WriteBytes(out, records);
}

std::optional<Failure> Swatch(const std::string& in, const std::string& out,
                              std::optional<Layout> from) {
  if (auto failure = CheckOutput(out, in, apps::kPngFile)) return failure;
  std::vector<uint8_t> components;
  if (auto failure = ReadPalette(in, from, components)) return failure;
  constexpr int kCell = 16;
  imageio::IndexedImage image;
  image.width = image.height = 16 * kCell;
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  // Each pixel holds the entry number of its cell: x = 40, y = 20 lies in column 2 of row 1, so it
  // gets 1 * 16 + 2 = 18. The last pixel gets 15 * 16 + 15 = 255, so the cast to a byte loses
  // nothing.
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels[static_cast<size_t>(y * image.width + x)] =
          static_cast<uint8_t>((y / kCell) * 16 + x / kCell);
    }
  }
  image.palette = imageio::ExpandDacPalette(components.data());
  std::string error = imageio::WriteIndexedPng(out, image);
  if (!error.empty()) return Failure{1, error};
  return std::nullopt;
}

// Out-of-range components do not fail this command: the warning goes to standard error, the table
// alone to standard output, and the exit status stays 0.
std::optional<Failure> Show(const std::string& in, std::optional<Layout> from) {
  std::vector<uint8_t> components;
  std::string out_of_range;
  if (auto failure = ReadPalette(in, from, components, &out_of_range)) return failure;
  // show is how a damaged palette is looked at: it lists the file as the loader takes it.
  if (!out_of_range.empty()) {
    std::fprintf(stderr, "paltool: warning: %s (listed as the low 8 bits the loader keeps)\n",
                 out_of_range.c_str());
  }
  std::printf("entry red green blue\n");
  for (size_t k = 0; k < 256; ++k) {
    std::printf("%5zu %3u %5u %4u\n", k, unsigned{components[3 * k]},
                unsigned{components[3 * k + 1]}, unsigned{components[3 * k + 2]});
  }
  // Rows still in the buffer are written only here, so this is where a full disk can show; it then
  // gives exit status 1.
  if (std::fflush(stdout) != 0) return Failure{1, "cannot write to standard output"};
  return std::nullopt;
}

std::optional<Failure> Run(const std::string& command, const std::vector<std::string>& positional,
                           std::optional<Layout> from, std::optional<Layout> to) {
  if (command == "convert") {
    if (positional.size() != 2) return Usage("convert needs IN and OUT");
    if (!to) return Usage("convert needs --to");
    return Convert(positional[0], positional[1], from, *to);
  }
  // Any command but convert gets here, unknown ones too, so an unknown command with --to is told
  // about --to first.
  if (to) return Usage("--to belongs to convert");
  if (command == "swatch") {
    if (positional.size() != 2) return Usage("swatch needs PAL and OUT.png");
    return Swatch(positional[0], positional[1], from);
  }
  if (command == "show") {
    if (positional.size() != 1) return Usage("show needs PAL");
    return Show(positional[0], from);
  }
  return Usage("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  platform::PrepareStandardStreams();
  platform::InstallCrashReport(kVersion);
  bool help = false, version = false;
  std::optional<Layout> from, to;
  // Builds the handler for one layout option. It keeps a reference to from or to, which must
  // therefore outlive the parsing, and returns an empty string when the value is accepted.
  auto layout = [](std::optional<Layout>& out, const char* name) {
    return [&out, name](const std::string& value) {
      out = ParseLayout(value);
      return out ? std::string() : std::string(name) + " needs rgb or pal, not '" + value + "'";
    };
  };
  const std::vector<runtime::OptionRow> rows = {
      runtime::FlagRow("--help", help, "-h"),
      runtime::FlagRow("--version", version),
      {"--from", true, layout(from, "--from")},
      {"--to", true, layout(to, "--to")},
  };
  runtime::ReadArguments read = runtime::ReadCommandLine(argc, argv, rows);
  if (!read.error.empty()) return Report(Usage(read.error));
  // Answered before the test for a command, so --help works alone; an error in the arguments still
  // comes first.
  if (apps::AnswerHelpOrVersion(help, version, kUsage, kVersion)) return 0;
  if (read.positional.empty()) return Report(Usage("no command"));
  // The command is copied out before the erase, which leaves just the file names for Run to count.
  const std::string command = read.positional[0];
  read.positional.erase(read.positional.begin());
  if (auto failure = Run(command, read.positional, from, to)) return Report(*failure);
  return 0;
}
