// SPDX-License-Identifier: GPL-2.0-or-later
// A Windows program standing in for the game in the hand-over test: it says it ran, with its
// arguments, and ends with a status of its own, which the menu's process must end with too.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("the game ran with %d argument(s)", argc - 1);
  for (int i = 1; i < argc; ++i) std::printf(" [%s]", argv[i]);
  std::printf("\n");
  return 7;
}
