#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
# Joins square PNG icons into one Windows .ico, each kept as PNG (as Windows Vista and later read
# them), for the programs' icon resource.
#   png_to_ico.py OUT.ico ICON.png...
import struct
import sys


def main():
    out, pngs = sys.argv[1], sys.argv[2:]
    images = []
    for name in pngs:
        with open(name, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            sys.exit(f"png_to_ico: {name}: not a PNG file")
        width, height = struct.unpack(">II", data[16:24])
        images.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        # A size of 256 is written as 0 in the byte-wide fields.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset + len(blobs))
        blobs += data
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


main()
