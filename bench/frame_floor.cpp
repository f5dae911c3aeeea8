// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of a retrace's work: clearing the 320 x 200 frame once, N times over. Run with N and
// with 1, its CPU time per clearing comes out as the recorder's per retrace does
// (bench/frame_work.py), so the two stand side by side.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::array<uint8_t, 320 * 200> frame;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_floor N\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  for (long i = 0; i < count; ++i) {
    std::memset(frame.data(), static_cast<int>(i & 0xFF), frame.size());
    // The frame is read afterwards as far as the compiler knows, so each clearing stays.
    asm volatile("" : : "r"(frame.data()) : "memory");
  }
  return frame[static_cast<size_t>(count) % frame.size()] == 1 ? 1 : 0;
}
