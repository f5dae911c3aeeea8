#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""CPU time per second of the page in headless Chromium while the menu runs in real time, beside
bench/web_bare.html, which only presents a changing 320 x 200 canvas at 70 Hz through the same
two scaling steps. Each page runs in a fresh browser of its own; the figure counts every process
of that browser (browser, renderer, compositor), measured after a warm-up.

  bench/web_page_cpu.py [--page build/web] [--seconds 10] [--size 960x760]
"""
import argparse
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "host", "web", "browser"))
import cdp  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def tree(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def cpu_seconds(pids):
    total = 0
    for p in pids:
        try:
            with open("/proc/%d/stat" % p) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICKS


def measure(url, seconds, width, height, ready, sample=None, prepare=None):
    """How fast sample(browser) grows per second, in a fresh browser after a warm-up; by default
    the CPU seconds of all the browser's processes."""
    browser = cdp.Browser(width, height)
    try:
        browser.navigate(url)
        browser.wait_for(ready, 30)
        if prepare:
            prepare(browser)
        time.sleep(2)  # start-up and the first tier of the module's compilation
        if sample is None:
            pids = tree(browser.process.pid)
            sample = lambda _: cpu_seconds(pids)  # noqa: E731
        a, t0 = sample(browser), time.monotonic()
        time.sleep(seconds)
        b, t1 = sample(browser), time.monotonic()
        return (b - a) / (t1 - t0)
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default=os.path.join(ROOT, "build/web"))
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--size", default="960x760")
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split("x"))
    with open(os.path.join(ROOT, "bench", "web_bare.html")) as f:
        server = cdp.Server(args.page, pages={"/bare.html": f.read()})
    try:
        page = measure(server.url + "index.html", args.seconds, width, height,
                       "typeof Module === 'object' && Module.calledRun === true")
        bare = measure(server.url + "bare.html", args.seconds, width, height,
                       "document.readyState === 'complete'")
    finally:
        server.close()
    print("window %dx%d, %.0f s each" % (width, height, args.seconds))
    print("page (menu in real time): %.3f CPU s per s" % page)
    print("bare canvas at 70 Hz:     %.3f CPU s per s" % bare)
    print("ratio page/bare: %.2f (goal: at most 1.3)" % (page / bare))


if __name__ == "__main__":
    main()
