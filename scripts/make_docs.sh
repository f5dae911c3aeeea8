#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the README's screenshots and the glide animation with the recorder and the bundled
# files: scripts/make_docs.sh [BUILD_DIR] (default build/release).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/run/logo.gfx" "$build/run/Pal1.Pal" "$work/"
printf ' 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n' >"$work/vq.cfg"
record() {  # record NAME FRAME KEYS...: keeps frame FRAME as docs/NAME.png
  local name=$1 frame=$2
  shift 2
  (cd "$work" && "$build/bin/runvq-record" --frames "$frame" --png "png-$name" "$@" >/dev/null)
  cp "$work/png-$name/$(printf '%06d' "$frame").png" "$top/docs/$name.png"
}
record main-menu 90
record options 90 --key 3:up --key 4:up --key 5:up --key 6:enter --key 60:down --key 61:down \
  --key 62:down --key 63:left --key 64:left
record about 90 --key 3:up --key 4:up --key 5:enter --key 60:down --key 61:down
record quit 90 --key 3:esc
(cd "$work" && "$build/bin/runvq-record" --frames 150 --gif "$top/docs/glide.gif" \
  --key 20:up --key 21:up --key 22:up --key 23:enter --key 90:esc >/dev/null)
echo "docs: main-menu.png options.png about.png quit.png glide.gif"
