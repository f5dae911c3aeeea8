// SPDX-License-Identifier: GPL-2.0-or-later
// The two palette file layouts: 768 bytes of components, and 256 four-byte records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "palette/pal_record.h"
#include "palette/palette.h"
#include "pc/machine.h"
#include "runtime/file_table.h"
#include "runtime/int16.h"

namespace palette {

namespace {

using runtime::Module;

constexpr size_t kPaletteBytes = pc::kDacBytes;
constexpr int kRecordBytes = 4;

// A name holding a "." anywhere, directory part included, is taken as it stands.
void CompleteName(std::string& name, size_t keep, const char* extension) {
  if (name.find('.') != std::string::npos) return;
  name = name.substr(0, keep) + extension;
}

}  // namespace

void LoadRgbFile(std::string& name, PaletteString& palette, int16_t apply) {
  CompleteName(name, std::string::npos, ".RGB");
  std::array<uint8_t, kPaletteBytes> buffer{};
  int16_t slot = runtime::FreeFile(Module::ZUBPAL, runtime::Site(1));
  // Reading never leaves a file behind: a missing one is "File not found".
  runtime::OpenFile(slot, name, runtime::FileMode::Binary, Module::ZUBPAL, runtime::IfMissing::Fail,
                    runtime::Site(2));
  runtime::ReadBytes(slot, 0, buffer, Module::ZUBPAL, runtime::Site(3));
  runtime::CloseFile(slot, Module::ZUBPAL, runtime::Site(4));
  if (apply != 0) {
    pc::OutPort(pc::kDacWriteIndexPort, 0);
    for (uint8_t component : buffer) pc::OutPort(pc::kDacDataPort, component);
  }
  palette.assign(reinterpret_cast<const char*>(buffer.data()), buffer.size());
}

void LoadPalFile(std::string& name) {
  CompleteName(name, 8, ".Pal");
  // The lowest free slot, closed alone at the end: the caller's own open files stay open.
  int16_t slot = runtime::FreeFile(Module::ZUBPAL, runtime::Site(5));
  runtime::OpenFile(slot, name, runtime::FileMode::Binary, Module::ZUBPAL, runtime::IfMissing::Fail,
                    runtime::Site(6));
  for (int16_t entry = 0; entry < 256; ++entry) {
    std::array<uint8_t, kRecordBytes> record{};
    runtime::ReadBytes(slot, int64_t{entry} * kRecordBytes, record, Module::ZUBPAL,
                       runtime::Site(7));
    const PalRecordComponents c = UnpackPalRecord(record.data());
    WritePaletteEntry(entry, runtime::Wrap16(c.red), runtime::Wrap16(c.green),
                      runtime::Wrap16(c.blue));
  }
  runtime::CloseFile(slot, Module::ZUBPAL, runtime::Site(8));
}

void SavePalFile(std::string& name) {
  CompleteName(name, 8, ".Pal");
  PaletteString palette;
  ReadPalette(palette);
  int16_t slot = runtime::FreeFile(Module::ZUBPAL, runtime::Site(9));
  // Opened without truncation: a longer file keeps its bytes past the palette.
  runtime::OpenFile(slot, name, runtime::FileMode::Binary, Module::ZUBPAL,
                    runtime::IfMissing::Create, runtime::Site(10));
  runtime::WriteBytes(slot, 0,
                      std::span(reinterpret_cast<const uint8_t*>(palette.data()), kPaletteBytes),
                      Module::ZUBPAL, runtime::Site(11));
  runtime::CloseFile(slot, Module::ZUBPAL, runtime::Site(12));
}

}  // namespace palette
