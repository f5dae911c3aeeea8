#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Fails when a file includes a folder on a floor above its own, as docs/architecture.md draws
the floors.

usage: include_floors_test.py SOURCE_DIR
       include_floors_test.py --self-test

Two stacks stand on one base. The program's: frontend/ on palette/ and textgen/; the hosts':
host/sdl, headless and web on the emulated PC (emu/), the scaler (scale/) and imageio/. Both
stand on gfx/, gfx/ on pc/, pc/ on runtime/, runtime/ on the system's layer, platform/. apps/ and assets/ stand on
everything. A folder includes its own floor's folder and the floors below it in its own stack
and in the base, never a floor above, never the other stack, never a sibling on its floor: so
the menu knows no host, and no host knows the menu. A folder not named takes the floor of the
nearest named folder that holds it (runtime/x stands where runtime/ does).
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

BASE = ["platform", "runtime", "pc", "gfx"]  # bottom up
STACKS = {
    "program": [["palette", "textgen"], ["frontend"]],
    "hosts": [["emu", "scale", "imageio"], ["host/sdl", "host/headless", "host/web"]],
}
TOP = ["apps", "assets"]


def floors():
    """Each named folder: (stack, height). The base is in every stack; the top above all."""
    place = {}
    for height, folder in enumerate(BASE):
        place[folder] = (None, height)
    for stack, levels in STACKS.items():
        for i, level in enumerate(levels):
            for folder in level:
                place[folder] = (stack, len(BASE) + i)
    for folder in TOP:
        place[folder] = ("top", 1000)
    return place


PLACE = floors()


def named_folder(path):
    """The nearest named folder that holds path, or None."""
    folder = os.path.dirname(path)
    while folder:
        if folder in PLACE:
            return folder
        folder = os.path.dirname(folder)
    return None


def may_include(source, target):
    if source == target:
        return True
    (s_stack, s_height), (t_stack, t_height) = PLACE[source], PLACE[target]
    if s_stack == "top":
        return True
    if t_stack == "top":
        return False
    if t_stack is not None and s_stack != t_stack:
        return False  # the other stack, or the base reaching up into a stack
    return t_height < s_height


def violations(sources):
    """sources: {path: text}. Returns one line per include against the floors."""
    found = []
    for path, text in sorted(sources.items()):
        source = named_folder(path)
        if source is None:
            found.append(f"{path}: in no floor (name its folder in include_floors_test.py)")
            continue
        for included in INCLUDE.findall(text):
            target = named_folder(included)
            if target is not None and not may_include(source, target):
                found.append(f"{path}: includes {included}, a floor {source}/ may not reach")
    return found


def self_test():
    inc = '#include "{}"\n'.format
    cases = [  # (file, includes, allowed)
        ("frontend/menu.cpp", "palette/palette.h", True),
        ("frontend/menu.cpp", "pc/machine.h", True),
        ("palette/fades.cpp", "frontend/state.h", False),
        ("palette/fades.cpp", "textgen/text.h", False),  # a sibling on the same floor
        ("gfx/primitives.cpp", "runtime/int16.h", True),
        ("runtime/file_table.cpp", "pc/machine.h", False),
        ("runtime/file_table.cpp", "platform/file_system.h", True),
        ("platform/os_file.cpp", "runtime/error_stop.h", False),
        ("runtime/files/x.cpp", "platform/file_system.h", True),  # unnamed: runtime's floor
        ("frontend/menu.cpp", "emu/pc_keys.h", False),
        ("frontend/menu.cpp", "imageio/png_file.h", False),
        ("host/sdl/sdl_host.cpp", "frontend/program.h", False),
        ("host/sdl/sdl_host.cpp", "host/sdl/window_config.h", True),
        ("scale/sharp_scaler.cpp", "host/sdl/sdl_host.h", False),
        ("host/sdl/sdl_host.cpp", "host/web/web_host.h", False),
        ("emu/dac.cpp", "pc/machine.h", True),
        ("pc/machine.cpp", "emu/dac.h", False),
        ("apps/runvq.cpp", "host/sdl/sdl_host.h", True),
        ("apps/runvq.cpp", "frontend/program.h", True),
        ("frontend/program.cpp", "apps/files_folder.h", False),
        ("newfolder/x.cpp", "pc/machine.h", False),  # a folder on no floor
    ]
    failed = 0
    for path, included, allowed in cases:
        got = not violations({path: inc(included)})
        if got != allowed:
            failed += 1
            print(f"include_floors self-test: {path} -> {included}: "
                  f"{'allowed' if got else 'refused'}, want the other", file=sys.stderr)
    print(f"include_floors self-test: {len(cases) - failed} of {len(cases)} cases right")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    top = sys.argv[1]
    files = subprocess.run(["git", "-C", top, "ls-files", "*.h", "*.cpp"], check=True,
                           capture_output=True, text=True).stdout.split()
    files = [f for f in files if not f.startswith(("tests/", "fuzz/", "bench/"))]
    sources = {}
    for f in files:
        with open(os.path.join(top, f), encoding="utf-8") as source:
            sources[f] = source.read()
    found = violations(sources)
    for line in found:
        print("include_floors: " + line, file=sys.stderr)
    if found:
        return 1
    print(f"include_floors: {len(files)} files, each on its floor or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
