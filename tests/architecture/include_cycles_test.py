#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Fails when the project's units include each other in a circle.

usage: include_cycles_test.py SOURCE_DIR

A unit is a header with its sources: runtime/error_stop.h, error_stop.cpp and a platform's
error_stop_posix.cpp are one. An arrow runs from a unit to each unit whose header it includes;
the arrows must run one way, so that a unit can be read, tested and moved with only what lies
below it.
"""
import os
import re
import subprocess
import sys

SUFFIXES = ("_posix", "_windows")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    stem = os.path.splitext(path)[0]
    for suffix in SUFFIXES:
        if stem.endswith(suffix):
            stem = stem[: -len(suffix)]
    return stem


def main():
    top = sys.argv[1]
    files = subprocess.run(["git", "-C", top, "ls-files", "*.h", "*.cpp"], check=True,
                           capture_output=True, text=True).stdout.split()
    files = [f for f in files if not f.startswith(("tests/", "fuzz/", "bench/"))]
    units = {unit(f) for f in files}
    arrows = {}
    for f in files:
        with open(os.path.join(top, f), encoding="utf-8") as source:
            for included in INCLUDE.findall(source.read()):
                to = unit(included)
                if to in units and to != unit(f):
                    arrows.setdefault(unit(f), set()).add(to)
    state = {}
    path = []

    def visit(u):
        state[u] = "open"
        path.append(u)
        for v in sorted(arrows.get(u, ())):
            if state.get(v) == "open":
                circle = path[path.index(v):] + [v]
                print("include_cycles: " + " -> ".join(circle), file=sys.stderr)
                return False
            if v not in state and not visit(v):
                return False
        path.pop()
        state[u] = "done"
        return True

    for u in sorted(units):
        if u not in state and not visit(u):
            return 1
    print(f"include_cycles: {len(units)} units, every arrow one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
