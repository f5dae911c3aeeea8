#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The program's own work per retrace, beside a memset of the frame and, when given one, another
build or commit.

Each figure is the recorder's CPU time (user and system) for --frames N less that for --frames 1,
over N - 1: the menu at rest over its starfield, start-up left out. The floor is the same difference
for bench/frame_floor, which clears the 64,000-byte frame once a step. All programs run in turns,
in a different order each round, at the bundled vq.cfg's stars and at the most the Options allow
(2,400); the medians and their ratios are printed.

  bench/frame_work.py [BUILD_DIR] [--other BUILD_DIR|COMMIT] [--frames 20000] [--rounds 9]

BUILD_DIR defaults to the release build of this tree. A COMMIT is checked out into a worktree
under ${XDG_CACHE_HOME:-~/.cache}/runvq-bench and built there with the release preset, once.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu_of(command, cwd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def build_of_commit(commit):
    """The release build of COMMIT in a worktree of its own, built when not yet there."""
    sha = subprocess.run(["git", "-C", ROOT, "rev-parse", "--verify", commit + "^{commit}"],
                         check=True, capture_output=True, text=True).stdout.strip()
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
    tree = os.path.join(cache, "runvq-bench", sha[:12])
    if not os.path.isdir(tree):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, sha], check=True,
                       stdout=subprocess.DEVNULL)
    build = os.path.join(tree, "build", "release")
    if not os.access(os.path.join(build, "bin", "runvq-record"), os.X_OK):
        subprocess.run(["cmake", "--preset", "release"], cwd=tree, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "release", "-j6", "--target",
                        "runvq-record"], cwd=tree, check=True, stdout=subprocess.DEVNULL)
    return build


def per_step(command, argument_n, argument_1, frames, cwd):
    return (cpu_of(command + argument_n, cwd) - cpu_of(command + argument_1, cwd)) / (frames - 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--other", help="a build folder or a commit to compare with")
    parser.add_argument("--frames", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=9)
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    floor = os.path.join(build, "bench", "frame_floor")
    programs = {"this": os.path.join(build, "bin", "runvq-record")}
    if args.other:
        other = args.other if os.path.isdir(args.other) else build_of_commit(args.other)
        programs["other"] = os.path.join(os.path.abspath(other), "bin", "runvq-record")
    for path in list(programs.values()) + [floor]:
        if not os.access(path, os.X_OK):
            sys.exit("frame_work: no %s" % path)

    frames = args.frames
    with tempfile.TemporaryDirectory(prefix="runvq-work-") as work:
        run = os.path.join(build, "run")
        for name in ("logo.gfx", "Pal1.Pal", "vq.cfg"):
            shutil.copy(os.path.join(run, name), work)
        with open(os.path.join(run, "vq.cfg"), "rb") as f:
            bundled = f.read()
        bundled_stars = bundled.split(b"\n")[4].strip().decode()
        most = b"".join(line + b"\n" for line in bundled.split(b"\n")[:4]) + b" 2400 \r\n"

        print("CPU time per retrace: --frames %d less --frames 1, median of %d interleaved rounds"
              % (frames, args.rounds))
        if args.other:
            print("other: %s" % programs["other"])
        header = "%-7s %10s" % ("stars", "this")
        if args.other:
            header += " %10s %10s" % ("other", "this/other")
        header += " %10s %11s" % ("memset", "this/memset")
        print(header)
        for stars, contents in ((bundled_stars, bundled), ("2400", most)):
            with open(os.path.join(work, "vq.cfg"), "wb") as f:
                f.write(contents)
            samples = {name: [] for name in list(programs) + ["memset"]}
            for round_number in range(args.rounds):
                order = list(samples)
                order = order[round_number % len(order):] + order[:round_number % len(order)]
                for name in order:
                    if name == "memset":
                        # The clearing is short: 50 times as many give a time well clear of
                        # the start-up's noise.
                        value = per_step([floor], [str(50 * frames)], ["1"], 50 * frames, work)
                    else:
                        value = per_step([programs[name], "--frames"], [str(frames)], ["1"],
                                         frames, work)
                    samples[name].append(value)
            medians = {name: statistics.median(values) for name, values in samples.items()}
            line = "%-7s %7.2f us" % (stars, medians["this"] * 1e6)
            if args.other:
                line += " %7.2f us %10.2f" % (medians["other"] * 1e6,
                                             medians["this"] / medians["other"])
            line += " %7.3f us %11.1f" % (medians["memset"] * 1e6,
                                          medians["this"] / medians["memset"])
            print(line)


if __name__ == "__main__":
    main()
