#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Pictures presented per second by the page while the menu runs in real time, beside
bench/web_bare.html, which presents a changing 320 x 200 canvas at 70.086 Hz through the same two
scaling steps to the same size with no program behind it. Both run in the same invocation, in
turns, each in a fresh headless Chromium of the given window size; a present is one pass of the
scaling steps onto the shown canvas, counted after a warm-up.

  bench/web_present_fps.py [--page build/web] [--seconds 8] [--rounds 2]
                           [--size 1280x800 --size 3840x2160]
"""
import argparse
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "browser"))
import cdp  # noqa: E402

# Counts the page's presents: each goes through Module.runvqPresent, looked up at every call.
COUNT_PAGE_JS = """(() => {
  const present = Module.runvqPresent;
  window.presented = 0;
  Module.runvqPresent = function (pixels) { window.presented += 1; present.call(this, pixels); };
  return true;
})()"""


def measure(url, ready, count_js, counter, seconds, width, height):
    browser = cdp.Browser(width, height)
    try:
        browser.navigate(url)
        browser.wait_for(ready, 30)
        if count_js:
            browser.evaluate(count_js)
        time.sleep(2)  # start-up and the first tier of the module's compilation
        a, t0 = browser.evaluate(counter), time.monotonic()
        time.sleep(seconds)
        b, t1 = browser.evaluate(counter), time.monotonic()
        shown = browser.evaluate("document.getElementById('screen').width + 'x' + "
                                 "document.getElementById('screen').height")
        return (b - a) / (t1 - t0), shown
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default=os.path.join(ROOT, "build/web"))
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--size", action="append")
    args = parser.parse_args()
    sizes = [tuple(int(v) for v in s.split("x")) for s in (args.size or ["1280x800", "3840x2160"])]
    with open(os.path.join(ROOT, "bench", "web_bare.html")) as f:
        server = cdp.Server(args.page, pages={"/bare.html": f.read()})
    try:
        for width, height in sizes:
            page, bare = [], []
            for _ in range(args.rounds):
                fps, page_canvas = measure(server.url + "index.html",
                                           "typeof Module === 'object' && Module.calledRun === true",
                                           COUNT_PAGE_JS, "window.presented", args.seconds,
                                           width, height)
                page.append(fps)
                fps, bare_canvas = measure(server.url + "bare.html?size=" + page_canvas,
                                           "document.readyState === 'complete'", None, "n",
                                           args.seconds, width, height)
                bare.append(fps)
            p, b = sum(page) / len(page), sum(bare) / len(bare)
            print("window %dx%d (page canvas %s, bare canvas %s), %d x %.0f s each:"
                  % (width, height, page_canvas, bare_canvas, args.rounds, args.seconds))
            print("  page %.1f presents/s, bare %.1f presents/s, page/bare %.2f"
                  % (p, b, p / b))
    finally:
        server.close()


if __name__ == "__main__":
    main()
