#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The page's static folder around the linked module: the page's own files and icons beside
runvq.js and .wasm (which holds the bundled files); the service worker, named after a hash of
everything it keeps; and runvq.html, the whole page in one file with the module's binary inlined;
and, copied from the installed packages, the DOS PC emulator that New player hands the game to and
the zip reader for the game's files (loaded only when they are needed, kept by the worker for
offline).

usage: make_page.py --source host/web/page --icons ICON_DIR --packages node_modules --out build/web
"""
import argparse
import base64
import hashlib
import json
import os

PAGE_FILES = ["index.html", "page.js", "page.css", "game.js", "runvq.webmanifest"]
# The packages' files the page serves beside its own, by the names page.js loads them under.
PACKAGE_FILES = [("emulators/dist/emulators.js", "emulators.js"),
                 ("emulators/dist/wdosbox.js", "wdosbox.js"),
                 ("emulators/dist/wdosbox.wasm", "wdosbox.wasm"),
                 ("emulators/LICENSE", "emulators-LICENSE.txt"),
                 ("fflate/umd/index.js", "fflate.js")]
ICON_SIZES = [48, 128, 256]
MODULE_FILES = ["runvq.js", "runvq.wasm"]


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def write(path, content):
    """Replaces the file whole, so that a server never hands out half of one."""
    data = content.encode() if isinstance(content, str) else content
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def inline_script(code, kept_as=None):
    """A script element holding code. kept_as names one that is not run: its text waits for the
    page to run or read it when it is needed (the game's scripts, the emulator's binary)."""
    # Inside <script>, only "</script" (in any case) would end the element early.
    opening = "<script>" if kept_as is None else \
        '<script type="text/plain" id="inline-%s">' % kept_as
    return opening + "\n" + code.replace("</script", "<\\/script").replace("</SCRIPT", "<\\/SCRIPT") + \
        "\n</script>"


# What New player's hand-over loads, kept in the one-file page as text until then.
HAND_OVER_FILES = ["game.js", "fflate.js", "emulators.js", "wdosbox.js"]


# index.html asks for the module's binary while it is still being read, beside the scripts, and
# compiles it as it comes, from a preload link and the script after it; the one-file page has the
# binary in itself, and neither.
WASM_PRELOAD = '<link rel="preload" href="runvq.wasm" as="fetch" crossorigin>\n'


def replace_once(html, old, new):
    if html.count(old) != 1:
        raise SystemExit("make_page.py: index.html must hold %r once" % old)
    return html.replace(old, new)


def one_file(out):
    """index.html with its style, icon, script and the module's binary inlined, and the game's
    hand-over with the emulator kept as text; no manifest or worker, which a page from file:// cannot
    have."""
    html = read(os.path.join(out, "index.html"))
    icon = base64.b64encode(read(os.path.join(out, "icon-48.png"), "rb")).decode()
    inline = {"wasm": base64.b64encode(read(os.path.join(out, "runvq.wasm"), "rb")).decode()}
    html = replace_once(html, '<link rel="stylesheet" href="page.css">',
                        "<style>\n" + read(os.path.join(out, "page.css")) + "</style>")
    html = replace_once(html, 'href="icon-48.png"', 'href="data:image/png;base64,%s"' % icon)
    html = replace_once(html, '<link rel="manifest" href="runvq.webmanifest">\n', "")
    if html.count(WASM_PRELOAD) != 1 or "<script>" not in html.split(WASM_PRELOAD)[1][:10]:
        raise SystemExit("make_page.py: index.html must hold the binary's preload, then its script")
    head, rest = html.split(WASM_PRELOAD)
    html = head + rest[rest.index("</script>\n") + len("</script>\n"):]
    html = replace_once(html, '<script src="page.js"></script>',
                        inline_script("var runvqInline = %s;" % json.dumps(inline)) + "\n" +
                        inline_script(read(os.path.join(out, "page.js"))))
    html = replace_once(html, '<script src="runvq.js"></script>',
                        inline_script(read(os.path.join(out, "runvq.js"))) + "\n" +
                        "\n".join(inline_script(read(os.path.join(out, name)), name)
                                  for name in HAND_OVER_FILES) + "\n" +
                        inline_script(base64.b64encode(read(os.path.join(out, "wdosbox.wasm"),
                                                            "rb")).decode(), "wdosbox.wasm"))
    return html


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--packages", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    for name in PAGE_FILES:
        write(os.path.join(args.out, name), read(os.path.join(args.source, name), "rb"))
    for size in ICON_SIZES:
        icon = os.path.join(args.icons, "%dx%d" % (size, size), "apps", "runvq.png")
        write(os.path.join(args.out, "icon-%d.png" % size), read(icon, "rb"))

    for source, name in PACKAGE_FILES:
        write(os.path.join(args.out, name), read(os.path.join(args.packages, source), "rb"))

    kept = PAGE_FILES + ["icon-%d.png" % size for size in ICON_SIZES] + MODULE_FILES + \
        [name for _, name in PACKAGE_FILES]
    build = hashlib.sha256()
    for name in kept:
        build.update(name.encode() + b"\0" + read(os.path.join(args.out, name), "rb"))
    worker = read(os.path.join(args.source, "sw.js"))
    worker = worker.replace("@BUILD@", build.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(kept))
    write(os.path.join(args.out, "sw.js"), worker)

    write(os.path.join(args.out, "runvq.html"), one_file(args.out))


if __name__ == "__main__":
    main()
