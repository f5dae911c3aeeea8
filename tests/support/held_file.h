// SPDX-License-Identifier: GPL-2.0-or-later
// A file held open without sharing, as an editor, a backup or a virus scanner holds one on
// Windows: every other open of it, this process's own included, is refused while it is held.
// POSIX has no such hold (its locks are advisory), so there it cannot be made.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testing_support {

class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path) {
#ifdef _WIN32
    handle_ = CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) why_not_ = "cannot open the file to hold it";
#else
    (void)path;
    why_not_ = "no file is held open without sharing on this system";
#endif
  }
  ~HeldFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#endif
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Empty while the file is held, else why it is not.
  const std::string& WhyNot() const {
    return why_not_;
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
  std::string why_not_;
};

}  // namespace testing_support
