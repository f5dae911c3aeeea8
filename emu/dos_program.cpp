// SPDX-License-Identifier: GPL-2.0-or-later
// The MZ header's signature, its sizes, and the offset of a newer header behind it.
#include "emu/dos_program.h"

namespace emu {
namespace {

constexpr size_t kNewHeaderOffsetAt = 0x3C;
// The header's fixed fields, up to the relocation table's offset and the overlay number.
constexpr size_t kHeaderFieldsBytes = 0x1C;
constexpr uint64_t kPageBytes = 512;
constexpr uint64_t kParagraphBytes = 16;

uint32_t Word(std::span<const uint8_t> start, size_t at) {
  return static_cast<uint32_t>(start[at]) | static_cast<uint32_t>(start[at + 1]) << 8;
}

// Whether the header's sizes describe a program that the file holds: the pages of the image
// (the last one counted by its bytes, 0 meaning whole) end within the file, and the header
// itself within the image. DOS would load a program whose sizes point past its file with
// whatever memory held, and an emulator hangs in it.
bool SizesFit(std::span<const uint8_t> start, uint64_t file_bytes) {
  if (start.size() < kHeaderFieldsBytes) return false;
  const uint64_t last_page_bytes = Word(start, 2);
  const uint64_t pages = Word(start, 4);
  const uint64_t header_bytes = Word(start, 8) * kParagraphBytes;
  if (pages == 0 || last_page_bytes >= kPageBytes) return false;
  const uint64_t image_bytes =
      last_page_bytes == 0 ? pages * kPageBytes : (pages - 1) * kPageBytes + last_page_bytes;
  return image_bytes <= file_bytes && header_bytes >= kHeaderFieldsBytes &&
         header_bytes <= image_bytes;
}

}  // namespace

ProgramKind KindOfProgram(std::span<const uint8_t> start, uint64_t file_bytes) {
  if (start.size() < 2) return ProgramKind::Other;
  const bool mz = (start[0] == 'M' && start[1] == 'Z') || (start[0] == 'Z' && start[1] == 'M');
  if (!mz) return ProgramKind::Other;
  if (start.size() >= kNewHeaderOffsetAt + 4) {
    const uint32_t offset = Word(start, kNewHeaderOffsetAt) | Word(start, kNewHeaderOffsetAt + 2)
                                                                  << 16;
    // A plain DOS program may hold anything there; only a PE signature where it points makes
    // the file a Windows program.
    if (offset <= start.size() - 4 && start[offset] == 'P' && start[offset + 1] == 'E' &&
        start[offset + 2] == 0 && start[offset + 3] == 0) {
      return ProgramKind::Other;
    }
  }
  return SizesFit(start, file_bytes) ? ProgramKind::Dos : ProgramKind::DamagedDos;
}

}  // namespace emu
