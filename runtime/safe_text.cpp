// SPDX-License-Identifier: GPL-2.0-or-later
// Text made safe to show: control bytes and broken UTF-8 written out, paths as users spell them.
#include "runtime/safe_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"

namespace runtime {
namespace {

// The length of the UTF-8 sequence at text[at] when it is whole, shortest and names a character
// a terminal shows (not a C1 control, not a surrogate); 0 otherwise.
size_t ShownSequence(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code > 0x10FFFF) return 0;
  if (code < 0xA0 || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string SafePath(std::string_view path, size_t max_bytes) {
  return SafeText(platform::PathForDisplay(path), max_bytes);
}

std::string SafeWholePath(std::string_view path) {
  return SafePath(path, std::string_view::npos);
}

std::string SafeText(std::string_view text, size_t max_bytes) {
  std::string safe;
  for (size_t at = 0; at < text.size();) {
    if (safe.size() >= max_bytes) {
      safe += "...";
      break;
    }
    const auto c = static_cast<uint8_t>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      safe += static_cast<char>(c);
      ++at;
    } else if (size_t length = c >= 0x80 ? ShownSequence(text, at) : 0; length > 0) {
      safe.append(text.substr(at, length));
      at += length;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", unsigned{c});
      safe += hex;
      ++at;
    }
  }
  return safe;
}

}  // namespace runtime
