#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The page's start-up beside bench/web_bare.html's, in headless Chromium: the time from the
navigation to the first picture put on a canvas, the bytes the page loaded by then, and the time
to the first picture that is not all black (the program's first two are: it fades in). Each load
is in a fresh browser (so nothing is cached or compiled before); the pages take turns, the first
of each round changing; medians and their ratios to the bare page are printed. --other adds another
build's page (another commit's build/web) to the turns, for a change measured in the same run.
A second floor takes its turns too when the web preset has built it (build/web-cmake/web-floor,
from bench/web_floor/): the smallest module with the page's runtime options that puts one
picture, which is what any page made as runvq's pays before its own code and files.

The DevTools protocol's Runtime domain is turned off while a page loads, as it is in a browser no
one is debugging: with it on, V8 records a stack trace with source positions for every Error made,
which costs the page's script (it makes a few while it sets up its file system) milliseconds that
no player pays, and the bare page nothing. --inspected leaves it on.

  bench/web_start.py [--page build/web] [--other DIR] [--floor DIR] [--rounds 7] [--size 960x760]
                     [--inspected]
"""
import argparse
import os
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "host", "web", "browser"))
import cdp  # noqa: E402

# The first putImageData of the document, on the page's own clock (0 at the navigation's start):
# both pages put each new picture on a canvas so before drawing it scaled. And the first picture
# with a pixel that is not black: the program's first two are black (it fades in from black), the
# bare page's first is not.
HOOK = """
(() => {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const now = performance.now();
    if (window.firstFrameMs === undefined) window.firstFrameMs = now;
    if (window.firstLitMs === undefined) {
      const rgba = args[0].data;
      for (let i = 0; i < rgba.length; i += 4) {
        if (rgba[i] | rgba[i + 1] | rgba[i + 2]) {
          window.firstLitMs = now;
          break;
        }
      }
    }
    return put.apply(this, args);
  };
})();
"""

LOADED = """
(() => {
  let bytes = 0;
  for (const e of performance.getEntriesByType('navigation')) bytes += e.encodedBodySize;
  for (const e of performance.getEntriesByType('resource')) {
    if (e.startTime <= window.firstFrameMs) bytes += e.encodedBodySize;
  }
  return bytes;
})()
"""


def load(url, width, height, inspected):
    browser = cdp.Browser(width, height)
    try:
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=HOOK)
        if not inspected:
            browser.call("Runtime.disable")  # Runtime.evaluate answers without it
        browser.navigate(url)
        first = browser.wait_for("window.firstFrameMs", 30, "the first picture")
        lit = browser.wait_for("window.firstLitMs", 30, "the first picture that is not black")
        return first, browser.evaluate(LOADED), lit
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build/web"))
    parser.add_argument("--other", help="another build's page folder, measured in the same turns")
    parser.add_argument("--floor", default=os.path.join(ROOT, "build/web-cmake/web-floor"),
                        help="the module floor's folder (left out when it is not built)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--size", default="960x760")
    parser.add_argument("--inspected", action="store_true",
                        help="keep the Runtime domain on while the pages load")
    args = parser.parse_args()
    dirs = {"page": os.path.abspath(args.page)}
    if args.other:
        dirs["other"] = os.path.abspath(args.other)
    if os.path.isfile(os.path.join(args.floor, "index.html")):
        dirs["floor"] = os.path.abspath(args.floor)
    for page_dir in dirs.values():
        if not os.path.isfile(os.path.join(page_dir, "index.html")):
            sys.exit("web_start: no page in %s (build the web preset)" % page_dir)
    width, height = (int(v) for v in args.size.split("x"))
    with open(os.path.join(ROOT, "bench", "web_bare.html")) as f:
        bare = f.read()
    servers = {name: cdp.Server(page_dir, pages={"/bare.html": bare})
               for name, page_dir in dirs.items()}
    names = list(dirs) + ["bare"]
    samples = {name: [] for name in names}
    try:
        urls = {name: server.url + "index.html" for name, server in servers.items()}
        urls["bare"] = servers["page"].url + "bare.html"
        for round_number in range(args.rounds):
            shift = round_number % len(names)
            for name in names[shift:] + names[:shift]:
                samples[name].append(load(urls[name], width, height, args.inspected))
    finally:
        for server in servers.values():
            server.close()
    print("first picture after navigation, %d interleaved rounds, each in a fresh browser "
          "(window %dx%d%s):" % (args.rounds, width, height,
                                 ", Runtime domain on" if args.inspected else ""))
    medians = {}
    for name in names:
        ms = statistics.median(s[0] for s in samples[name])
        kb = statistics.median(s[1] for s in samples[name]) / 1024
        medians[name] = ms
        lit = statistics.median(s[2] for s in samples[name])
        print("  %-5s %7.1f ms (%.1f to %.1f), %6.1f KB loaded; not black at %.1f ms" % (
            name, ms, min(s[0] for s in samples[name]), max(s[0] for s in samples[name]), kb,
            lit))
    for name in dirs:
        print("  ratio %s/bare: %.2f" % (name, medians[name] / medians["bare"]))
    for name in ("other", "floor"):
        if name in dirs:
            print("  ratio page/%s: %.2f" % (name, medians["page"] / medians[name]))


if __name__ == "__main__":
    main()
