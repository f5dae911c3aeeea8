// SPDX-License-Identifier: GPL-2.0-or-later
// A full disk, made of a memory file system that only POSIX mounts: the fault tables fill it up
// after they put the old file in it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace full_disk {

// Fills the file system that filler is made on to its last byte. Returns why it could not, or
// "" once a write has met ENOSPC.
inline std::string FillUp(const std::filesystem::path& filler) {
  const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot make the filler file";
  const std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  const bool full = errno == ENOSPC;
  close(fd);
  return full ? "" : "the memory file system did not fill up";
}

}  // namespace full_disk
