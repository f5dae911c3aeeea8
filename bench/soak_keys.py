#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""A seeded random key script for runvq-record that visits every screen of the menu.

Prints one --key argument pair per line ("--key" then "R:NAME"), for retraces below --frames.
The script follows the menu as the program does, so that it never presses Enter on
"New  player" and never "y" at the Quit question: a run that obeys it never leaves the menu.
Keys are spaced so that none waits behind another (the keyboard holds 15), and keys that open a
screen are followed by a pause for the frame's glide (40 frames, 50 to and from the Quit box).
"""
import argparse
import random
import sys

GLIDE = {"options": 40, "about": 40, "quit": 50}
# The capitals act as arrows in the menu; keep them in the mix.
ARROWS = {"up": ["up", "H"], "down": ["down", "P"], "left": ["left", "K"], "right": ["right", "M"]}
IGNORED = ["a", "z", "0", "Y", "N", " "]  # read and ignored on every screen they are used on


def generate(seed, frames, mean_gap):
    rng = random.Random(seed)
    keys = []
    t = 10  # after start-up's one-step fade
    screen = "main"
    selection = 1  # highlighted main item, 1 to 5
    visits = {"load": 0, "options": 0, "about": 0, "quit": 0}

    def press(name, pause=0):
        nonlocal t
        if t < frames:
            keys.append((t, name))
        # At least two frames apart: each is read alone by the step at rest.
        t += max(2, int(rng.expovariate(1.0 / mean_gap))) + pause

    while t < frames:
        if screen == "main":
            choice = rng.random()
            if choice < 0.55:
                step = rng.choice(["up", "down"])
                press(rng.choice(ARROWS[step]))
                selection = (selection - 2) % 5 + 1 if step == "up" else selection % 5 + 1
            elif choice < 0.60:
                press(rng.choice(IGNORED))
            elif choice < 0.65:
                press("esc", GLIDE["quit"])
                screen = "quit"
                visits["quit"] += 1
            elif selection == 1:
                continue  # never Enter on "New  player"
            else:
                if selection == 2:
                    # "Load player" returns at once; its step eats the key of that frame.
                    press("enter", 3)
                    visits["load"] += 1
                else:
                    target = {3: "options", 4: "about", 5: "quit"}[selection]
                    press("enter", GLIDE[target])
                    screen = target
                    visits[target] += 1
        elif screen == "options":
            if rng.random() < 0.1:
                press("esc", GLIDE["options"])  # saves the settings
                screen = "main"
            else:
                press(rng.choice(ARROWS[rng.choice(["up", "down", "left", "right"])]))
        elif screen == "about":
            if rng.random() < 0.05:
                press("esc", GLIDE["about"])
                screen = "main"
            else:
                press(rng.choice(ARROWS[rng.choice(["up", "down"])]))
        else:  # quit question: everything but "y" and "n" is ignored
            if rng.random() < 0.5:
                press("n", GLIDE["quit"])
                screen = "main"
            else:
                press(rng.choice(["esc", "Y", "N", "a"]))
    return keys, visits


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frames", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--mean-gap", type=float, default=24.0,
                        help="mean frames between keys at rest (keeps the command line short)")
    args = parser.parse_args()
    keys, visits = generate(args.seed, args.frames, args.mean_gap)
    for retrace, name in keys:
        print("--key")
        print(f"{retrace}:{name}")
    summary = ", ".join(f"{screen} {count}" for screen, count in visits.items())
    print(f"soak_keys: {len(keys)} keys; screens opened: {summary}", file=sys.stderr)
    if min(visits.values()) == 0:
        print("soak_keys: too few frames to visit every screen", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
