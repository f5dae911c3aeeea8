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
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "host", "web", "browser"))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import cdp  # noqa: E402
from web_page_cpu import measure  # noqa: E402

# Counts the page's presents: each goes through Module.runvqPresent, looked up at every call.
COUNT_PAGE_JS = """(() => {
  const present = Module.runvqPresent;
  window.presented = 0;
  Module.runvqPresent = function (pixels) { window.presented += 1; present.call(this, pixels); };
  return true;
})()"""

CANVAS_JS = ("document.getElementById('screen').width + 'x' + "
             "document.getElementById('screen').height")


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
    shown = {}

    def canvas(browser):
        shown["size"] = browser.evaluate(CANVAS_JS)

    def count_page(browser):
        browser.evaluate(COUNT_PAGE_JS)
        canvas(browser)

    try:
        for width, height in sizes:
            page, bare = [], []
            for _ in range(args.rounds):
                page.append(measure(server.url + "index.html", args.seconds, width, height,
                                    "typeof Module === 'object' && Module.calledRun === true",
                                    lambda b: b.evaluate("window.presented"), count_page))
                page_canvas = shown["size"]
                bare.append(measure(server.url + "bare.html?size=" + page_canvas, args.seconds,
                                    width, height, "document.readyState === 'complete'",
                                    lambda b: b.evaluate("n"), canvas))
            print("window %dx%d (both canvases %s, %s), %d x %.0f s each, in turns:"
                  % (width, height, page_canvas, shown["size"], args.rounds, args.seconds))
            print("  page: " + " ".join("%.1f" % v for v in page) + " presents/s")
            print("  bare: " + " ".join("%.1f" % v for v in bare) + " presents/s")
            print("  medians: page %.1f, bare %.1f, page/bare %.2f"
                  % (statistics.median(page), statistics.median(bare),
                     statistics.median(page) / statistics.median(bare)))
    finally:
        server.close()


if __name__ == "__main__":
    main()
