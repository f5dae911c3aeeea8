// SPDX-License-Identifier: GPL-2.0-or-later
// Small input files of the tools, read whole but never more than their largest valid size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Reads path into bytes. Fails with a text for a folder, for a file that cannot be opened or
// read, and for one of more than max_bytes (found by reading one byte more, so that a device
// like /dev/zero or a huge file costs no more than that).
std::string ReadSmallFile(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes);

// Writes bytes as the whole of path (0666 less the umask). Fails with a text naming the reason;
// a regular file that could not be written whole is removed, so no half-written file is left.
std::string WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tools
