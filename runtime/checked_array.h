// SPDX-License-Identifier: GPL-2.0-or-later
// Arrays whose every index is checked against bounds with a first index of their own.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <vector>
#include "runtime/stop_site.h"

#include "runtime/error_stop.h"

namespace runtime {

// A fixed-size table, such as the 2,401 stars (first index 0) or the 101 credit lines.
template <class T, int32_t First, int32_t Last, Module M>
class FixedArray {
  static_assert(Last >= First);

 public:
  static constexpr int32_t kFirst = First;
  static constexpr int32_t kLast = Last;

  T& operator()(int32_t i, runtime::StopSite where = {}) {
    if (i < First || i > Last) ErrorStop(RunError::SubscriptOutOfRange, M, where);
    return items_[static_cast<size_t>(i - First)];
  }
  const T& operator()(int32_t i, runtime::StopSite where = {}) const {
    if (i < First || i > Last) ErrorStop(RunError::SubscriptOutOfRange, M, where);
    return items_[static_cast<size_t>(i - First)];
  }
  void Fill(const T& value) { items_.fill(value); }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

 private:
  std::array<T, static_cast<size_t>(Last - First + 1)> items_{};
};

// A table sized at run time (the sprite sheet and its index), zero-filled when made.
template <class T, Module M>
class CheckedArray {
 public:
  CheckedArray() : first_(1), last_(1), items_(1) {}

  // Replaces the contents: positions first to last, all zero. last < first is out of range.
  void Redim(int32_t first, int32_t last, runtime::StopSite where = {}) {
    if (last < first) ErrorStop(RunError::SubscriptOutOfRange, M, where);
    std::vector<T> fresh;
    try {
      fresh.resize(static_cast<size_t>(static_cast<int64_t>(last) - first + 1));
    } catch (const std::bad_alloc&) {
      ErrorStop(RunError::OutOfMemory, M, where);
    }
    items_ = std::move(fresh);
    first_ = first;
    last_ = last;
  }

  T& operator()(int32_t i, runtime::StopSite where = {}) {
    if (i < first_ || i > last_) ErrorStop(RunError::SubscriptOutOfRange, M, where);
    return items_[static_cast<size_t>(i - first_)];
  }
  const T& operator()(int32_t i, runtime::StopSite where = {}) const {
    if (i < first_ || i > last_) ErrorStop(RunError::SubscriptOutOfRange, M, where);
    return items_[static_cast<size_t>(i - first_)];
  }

  int32_t First() const { return first_; }
  int32_t Last() const { return last_; }
  size_t size() const { return items_.size(); }
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }

 private:
  int32_t first_;
  int32_t last_;
  std::vector<T> items_;
};

}  // namespace runtime
