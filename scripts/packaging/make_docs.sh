#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Renders the README's screenshots and the glide animation with the recorder and the bundled
# files: scripts/packaging/make_docs.sh [BUILD_DIR] (default build/release).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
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

# The error stop as the window shows it (a logo.gfx of three bytes), on a private X server.
if [ -x "$build/bin/runvq" ] && command -v Xvfb xdotool import >/dev/null; then
  # The stop names the files' folder: one of a fixed name, so that the picture comes out the same
  # from any run. mkdir refuses one that is there already, of another user's say.
  stop=/tmp/vq-game
  mkdir "$stop" || { echo "make_docs.sh: $stop is in the way" >&2; exit 1; }
  trap 'rm -rf "$work" "$stop"' EXIT
  cp "$work/Pal1.Pal" "$work/vq.cfg" "$stop/"
  printf '\xfd\0\0' >"$stop/logo.gfx"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  export XDG_CONFIG_HOME=$work/config
  (cd "$stop" && exec "$build/bin/runvq" --window --size 960x720) >/dev/null 2>&1 &
  app=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^runvq$' | head -n 1)
  sleep 1
  import -window "$window" "$top/docs/error-stop.png"
  kill "$app" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "docs: error-stop.png"
fi
