#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Fails when a file includes a folder on a floor above its own, as docs/architecture.md draws
the floors: its table under "## The floors" is read here, so the doc and the check are one.

usage: include_floors_test.py SOURCE_DIR
       include_floors_test.py --self-test SOURCE_DIR

Each row of the table is a floor: "base N" (N from 1 at the bottom), "STACK N" (a stack standing
on the base, N from 1 at its bottom) or "top", and its folders, each as `folder/`. Two stacks
stand on one base: the program's and the hosts'. A folder includes its own floor's folder and
the floors below it in its own stack and in the base, never a floor above, never the other
stack, never a sibling on its floor: so the menu knows no host, and no host knows the menu. The
top stands on everything. A folder not named takes the floor of the nearest named folder that
holds it (runtime/x stands where runtime/ does).
"""
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ROW = re.compile(r'^\|\s*(top|[a-z]+ [0-9]+)\s*\|([^|]*)\|', re.M)
FOLDER = re.compile(r'`([a-z0-9_/]+)/`')


class FloorsError(Exception):
    pass


def floors(doc):
    """Each named folder of the doc's floors table: (stack, height). The base's stack is None
    (it is in every stack); the top is above all."""
    at = doc.find("\n## The floors\n")
    if at < 0:
        raise FloorsError('no "## The floors" section')
    section = doc[at + 1:]
    following = section.find("\n## ")
    section = section if following < 0 else section[:following]
    rows = []
    for floor, cell in ROW.findall(section):
        folders = FOLDER.findall(cell)
        if not folders:
            raise FloorsError(f"floor {floor!r} names no `folder/`")
        rows.append((floor, folders))
    if not rows:
        raise FloorsError("the floors section has no table of floors")
    base = {int(f.split()[1]): folders for f, folders in rows if f.startswith("base ")}
    if sorted(base) != list(range(1, len(base) + 1)):
        raise FloorsError(f"the base's floors are {sorted(base)}, not 1 up without a gap")
    place = {}

    def put(folder, where):
        if folder in place:
            raise FloorsError(f"{folder}/ stands on two floors")
        place[folder] = where

    for floor, folders in rows:
        name = floor.split()
        for folder in folders:
            if name[0] == "top":
                put(folder, ("top", 1000))
            elif name[0] == "base":
                put(folder, (None, int(name[1]) - 1))
            else:
                put(folder, (name[0], len(base) + int(name[1]) - 1))
    return place


def read_floors(top):
    path = os.path.join(top, "docs", "architecture.md")
    try:
        with open(path, encoding="utf-8") as doc:
            return floors(doc.read())
    except (OSError, FloorsError) as e:
        sys.exit(f"include_floors: {path}: {e}")


PLACE = {}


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
            found.append(f"{path}: in no floor (name its folder in docs/architecture.md)")
            continue
        for included in INCLUDE.findall(text):
            target = named_folder(included)
            if target is not None and not may_include(source, target):
                found.append(f"{path}: includes {included}, a floor {source}/ may not reach")
    return found


def self_test(top):
    global PLACE
    PLACE = read_floors(top)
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
    # A table the check cannot read refuses to check rather than allowing everything.
    bad_docs = [
        "# No floors here\n",
        "## The floors\n\nProse, no table.\n",
        "## The floors\n\n| base 1 | `a/` |\n| base 3 | `b/` |\n",
        "## The floors\n\n| base 1 | `a/` |\n| x 1 | `a/` |\n",
        "## The floors\n\n| base 1 | a |\n",
    ]
    for doc in bad_docs:
        try:
            floors(doc)
        except FloorsError:
            continue
        failed += 1
        print(f"include_floors self-test: read without a complaint: {doc!r}", file=sys.stderr)
    total = len(cases) + len(bad_docs)
    print(f"include_floors self-test: {total - failed} of {total} cases right")
    return 1 if failed else 0


def main():
    global PLACE
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2])
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    top = sys.argv[1]
    PLACE = read_floors(top)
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
