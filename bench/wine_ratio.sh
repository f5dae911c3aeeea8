#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows recorder's time per retrace under wine beside the native recorder's, on the virtual
# clock: the same script (About and its scrolling, the Quit question and back), three runs of each
# in turns, the best counting, less a run of one retrace (so that neither start-up counts); then
# both recorders' --realtime frame intervals.
#   bench/wine_ratio.sh [NATIVE_BIN [WINDOWS_BIN [FRAMES]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath "${1:-$root/build/release/bin}")/runvq-record
windows=$(realpath "${2:-$root/build/windows/bin}")/runvq-record.exe
frames=${3:-60000}
prefix=$root/build/windows/wine
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/build/release/run/{logo.gfx,Pal1.Pal,vq.cfg} "$work"/
keys=(--key 3:up --key 4:up --key 5:enter)
for r in $(seq 60 119); do keys+=(--key "$r:down"); done
keys+=(--key 200:esc --key 300:esc --key 400:n)

run_ns() {  # $1: native|windows, $2: frames; prints the wall time in ns
  local start end
  start=$(date +%s%N)
  if [ "$1" = native ]; then
    (cd "$work" && "$native" --frames "$2" "${keys[@]}" >/dev/null 2>&1)
  else
    (cd "$work" && "$root/scripts/wine_run.sh" "$prefix" "$windows" --frames "$2" "${keys[@]}" \
      >/dev/null 2>&1)
  fi
  end=$(date +%s%N)
  echo $((end - start))
}

declare -A best
for side in native windows; do best[$side]=; best[$side-1]=; done
for _ in 1 2 3; do
  for side in native windows; do
    for n in "$frames" 1; do
      key=$side
      [ "$n" = 1 ] && key=$side-1
      t=$(run_ns "$side" "$n")
      if [ -z "${best[$key]}" ] || [ "$t" -lt "${best[$key]}" ]; then best[$key]=$t; fi
    done
  done
done
for side in native windows; do
  per=$(( (best[$side] - best[$side-1]) / frames ))
  echo "$side: $((per / 1000)).$(( (per % 1000) / 100 )) us per retrace ($frames retraces, best of 3)"
done
echo "realtime, 700 retraces:"
(cd "$work" && "$native" --realtime --frames 700 2>&1 >/dev/null | sed 's/^/  native: /')
(cd "$work" && "$root/scripts/wine_run.sh" "$prefix" "$windows" --realtime --frames 700 2>&1 \
  >/dev/null | sed 's/^/  windows under wine: /')
