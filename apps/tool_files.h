// SPDX-License-Identifier: GPL-2.0-or-later
// The tools' files through the file layer: small inputs read whole, outputs replaced whole, and
// the checks that keep an output off the user's other files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace apps {

// Reads path into bytes, at most max_bytes. Returns an error text ("cannot read PATH: REASON")
// for a file that cannot be read, a folder, a FIFO or device (never waited for), or a larger
// file; empty on success.
std::string ReadSmallFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// Replaces path with bytes, whole or not at all (the old file stays on any failure). Returns an
// error text ("cannot write PATH: REASON"), empty on success.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// What an existing file must be for a tool to write over it.
struct OutputKind {
  const char* name;    // "a sprite sheet"
  size_t probe_bytes;  // how much of the file the test needs (one more than the largest size)
  bool (*is)(std::span<const uint8_t> start);
};

inline constexpr size_t kPaletteBytes = 768;
inline constexpr size_t kPalRecordBytes = 1024;
extern const OutputKind kSpriteSheet;
extern const OutputKind kPngFile;
extern const OutputKind kPaletteFile;  // 768 or 1,024 bytes

enum class OutputCheck { Fine, Refused, CannotWrite };

// Refuses to write out over one of inputs (by any name, links and hard links included) or over
// an existing file that is not of kind (a forgotten OUT names the user's picture), and a name the
// system would not keep (a device's, a trailing dot): problem says which. An out that cannot be
// written at all (a folder, a FIFO, a device) is CannotWrite.
OutputCheck CheckOutput(const std::string& out, const std::vector<std::string>& inputs,
                        const OutputKind& kind, std::string& problem);

// The adapter takes 6-bit components (0 to 63): a value outside is refused, the message naming
// the entry, the component (0 red, 1 green, 2 blue) and the value; empty when it is inside.
std::string SixBitProblem(const std::string& path, size_t entry, size_t component, int32_t value);
// The first such problem of 768 components, or empty.
std::string CheckSixBit(const std::string& path, std::span<const uint8_t> components);

}  // namespace apps
