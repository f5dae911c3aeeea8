#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# A long random tour of the menu as runvq-record --key arguments, one a line: every screen, the
# Options' settings moved both ways, the credits scrolled, the Quit question answered "n". It
# never presses Enter on New player or Load player and never answers "y", so the program runs to
# the last retrace; the same seed gives the same tour. The menu reads no key while its frame
# glides to another screen, and the keyboard's buffer holds only so many, so after a key that
# changes the screen the tour waits out the glide (at most 60 retraces).
#
#   scripts/tools/tour_keys.py RETRACES [SEED]
import random
import sys


def tour(retraces: int, seed: int) -> list[str]:
    rng = random.Random(seed)
    keys = []
    screen, selection = "main", 1
    retrace = 3
    gliding = False
    while True:
        retrace += 70 if gliding else rng.choice((1, 1, 1, 2, 3, 5, 8))
        if retrace > retraces:
            return keys
        before = screen
        if screen == "main":
            key = rng.choice(("up", "down", "down", "enter", "enter", "esc"))
            if key == "enter" and selection in (1, 2):
                key = "down"
            if key == "up":
                selection = 5 if selection == 1 else selection - 1
            elif key == "down":
                selection = 1 if selection == 5 else selection + 1
            elif key == "enter":
                screen = {3: "options", 4: "about", 5: "quit"}[selection]
            else:
                screen = "quit"
        elif screen == "options":
            key = rng.choice(("up", "down", "left", "left", "right", "right") * 6 + ("esc",))
            if key == "esc":
                screen = "main"
        elif screen == "about":
            key = rng.choice(("up", "down", "down", "down") * 4 + ("esc",))
            if key == "esc":
                screen = "main"
        else:
            # Y, N and Esc are read and ignored there.
            key = rng.choice(("Y", "N", "esc", "n", "n"))
            if key == "n":
                screen = "main"
        keys.append(f"{retrace}:{key}")
        gliding = screen != before


def main() -> None:
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: tour_keys.py RETRACES [SEED]")
    seed = int(sys.argv[2]) if len(sys.argv) == 3 else 1
    for key in tour(int(sys.argv[1]), seed):
        print(key)


if __name__ == "__main__":
    main()
