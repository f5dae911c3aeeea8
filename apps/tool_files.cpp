// SPDX-License-Identifier: GPL-2.0-or-later
// The tools' reads, writes and output checks over the file layer.
#include "apps/tool_files.h"

#include <cstring>

#include "gfx/sprite_format.h"
#include "platform/file_system.h"
#include "runtime/safe_files.h"

namespace apps {

// Gives the command-line tools file reads, writes and checks that report errors as text.
// ReadSmallFile and WriteWholeFile turn the file layer's FileError into a message, with an empty
// string for success. CheckOutput is meant to run before a write: it compares the output with the
// inputs, then lets the OutputKind's test judge the first bytes of a file already there.
// SixBitProblem words the error for one palette value, and CheckSixBit applies it to a run of
// bytes.
std::string ReadSmallFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes) {
  if (runtime::FileError e = runtime::ReadWholeFile(path, max_bytes, bytes); e.Failed()) {
    return runtime::CannotRead(path, e);
  }
  return {};
}

std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (runtime::FileError e = runtime::WriteWholeFile(path, bytes); e.Failed()) {
    return runtime::CannotWrite(path, e);
  }
  return {};
}

// The length is tested first, so start[0] is read only when the whole header is there.
const OutputKind kSpriteSheet = {
    "a sprite sheet", gfx::kSheetHeaderBytes, [](std::span<const uint8_t> start) {
      return start.size() >= static_cast<size_t>(gfx::kSheetHeaderBytes) &&
             start[0] == gfx::kSheetIdentifier;
    }};

const OutputKind kPngFile = {
    "a PNG file", 8, [](std::span<const uint8_t> start) {
      static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      return start.size() == 8 && std::memcmp(start.data(), kSignature, 8) == 0;
    }};

// The length is the whole test here, so one byte more than the largest size is probed: a
// 5,000-byte file yields 1,025 bytes and is refused, where a probe of 1,024 would let it pass.
const OutputKind kPaletteFile = {
    "a palette file", kPalRecordBytes + 1, [](std::span<const uint8_t> start) {
      return start.size() == kPaletteBytes || start.size() == kPalRecordBytes;
    }};

OutputCheck CheckOutput(const std::string& out, const std::vector<std::string>& inputs,
                        const OutputKind& kind, std::string& problem) {
  // A name the system would change: the file written would be another than the one named.
  if (std::string why = runtime::NameProblem(out); !why.empty()) {
    problem = "cannot write " + runtime::SafePath(out) + ": " + why;
    return OutputCheck::Refused;
  }
  for (const std::string& in : inputs) {
    if (platform::SameFile(out, in)) {
      // An output spelled like the input is called "also an input"; another name for the same
      // file, such as ./a.pal for a.pal, gets both names in the message.
      problem = runtime::SafePath(out) + " is " +
                (out == in ? "also an input" : "the input " + runtime::SafePath(in)) +
                ": an output never takes an input's place";
      return OutputCheck::Refused;
    }
  }
  std::vector<uint8_t> start;
  const runtime::FileError e = runtime::ReadFileStart(out, kind.probe_bytes, start);
  // These two must be picked out before the next test, which takes any other read failure as Fine.
  if (e.problem == runtime::FileProblem::Folder || e.problem == runtime::FileProblem::NotRegular) {
    problem = runtime::CannotWrite(out, e);
    return OutputCheck::CannotWrite;
  }
  // Nothing there yet, or nothing this process may read: the write itself says what it meets.
  if (e.Failed() || kind.is(start)) return OutputCheck::Fine;
  problem = runtime::SafePath(out) + " is there and is not " + kind.name +
            ", so it is not written over (is the output missing from the command?)";
  return OutputCheck::Refused;
}

std::string SixBitProblem(const std::string& path, size_t entry, size_t component, int32_t value) {
  static const char* const kNames[3] = {"red", "green", "blue"};
  if (value >= 0 && value <= 63) return {};
  return runtime::SafePath(path) + ": entry " + std::to_string(entry) + " has " +
         kNames[component % 3] + " " + std::to_string(value) +
         ", outside 0 to 63: palette components are 6-bit";
}

std::string CheckSixBit(const std::string& path, std::span<const uint8_t> components) {
  for (size_t i = 0; i < components.size(); ++i) {
    // Byte 7 is entry 7 / 3 = 2 and component 7 % 3 = 1, its green.
    if (std::string e = SixBitProblem(path, i / 3, i % 3, components[i]); !e.empty()) return e;
  }
  return {};
}

}  // namespace apps
