#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The wasm module's time per retrace beside the native recorder's, on the virtual clock.

Both run the same script (default: 10,000 retraces of the menu: About and its scrolling, the Quit
question and back) in the same invocation, five times in turns; the best of each counts. Each figure
is CPU time, less that of a run of one retrace, so that neither start-up (Node's, the module's
compilation) counts; the module's own wall clock is printed beside it.

  bench/web_node_ratio.py [--page build/web] [--recorder build/web-cmake/native/bin/runvq-record]
                          [--frames 10000]
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def script(frames):
    # About and its scrolling, the Quit question and back, the menu at rest in between: the
    # drawing paths of the menu without a save (Node has no storage for one).
    keys = ["3:up", "4:up", "5:enter"] + ["%d:down" % r for r in range(60, 120)] + [
        "200:esc", "300:esc", "400:n"]
    return [k for k in keys if int(k.split(":")[0]) <= frames]


def cpu_of(command, cwd):
    """CPU seconds of the child and its standard output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(command, cwd=cwd, check=True, capture_output=True, text=True).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), out


def native_seconds(recorder, frames, keys, run):
    command = [recorder, "--frames", str(frames)]
    for key in keys:
        command += ["--key", key]
    return cpu_of(command, run)[0] - cpu_of([recorder, "--frames", "1"], run)[0]


def wasm_run(page, frames, keys):
    query = "frames=%d&keys=%s" % (frames, ",".join(keys))
    cpu, out = cpu_of(["node", "--no-experimental-fetch", "runvq.js", query], page)
    match = re.search(r"stopped at retrace (\d+) after ([\d.]+) ms", out)
    if not match or int(match.group(1)) != frames:
        raise SystemExit("web_node_ratio: the module did not reach retrace %d:\n%s" % (frames, out))
    return cpu, float(match.group(2)) / 1000


def wasm_seconds(page, frames, keys):
    cpu, wall = wasm_run(page, frames, keys)
    return cpu - wasm_run(page, 1, [])[0], wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default=os.path.join(ROOT, "build/web"))
    parser.add_argument("--recorder",
                        default=os.path.join(ROOT, "build/web-cmake/native/bin/runvq-record"))
    parser.add_argument("--frames", type=int, default=10000)
    args = parser.parse_args()
    # The programs run in a scratch folder, so paths given from wherever the script was started
    # are made absolute first.
    args.page = os.path.abspath(args.page)
    args.recorder = os.path.abspath(args.recorder)
    native_run = os.path.join(os.path.dirname(os.path.dirname(args.recorder)), "run")
    keys = script(args.frames)
    with tempfile.TemporaryDirectory(prefix="runvq-bench-") as run:
        for name in ("logo.gfx", "Pal1.Pal"):
            shutil.copy(os.path.join(native_run, name), run)
        shutil.copy(os.path.join(native_run, "..", "assets", "default", "vq.cfg"), run)
        # Taken in turns, so that a change in the machine's load falls on both alike.
        natives, wasms = [], []
        for _ in range(5):
            natives.append(native_seconds(args.recorder, args.frames, keys, run))
            wasms.append(wasm_seconds(args.page, args.frames, keys))
    native = min(natives)
    wasm, wall = min(wasms)
    per = lambda s: s / args.frames * 1e6
    print("retraces: %d" % args.frames)
    print("native recorder: %.1f us per retrace (%.3f s CPU)" % (per(native), native))
    print("wasm under Node: %.1f us per retrace (%.3f s CPU; %.3f s on the module's clock)"
          % (per(wasm), wasm, wall))
    print("ratio wasm/native: %.2f (goal: at most 2)" % (wasm / native))


if __name__ == "__main__":
    main()
