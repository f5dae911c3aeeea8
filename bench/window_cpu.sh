#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq in a window under Xvfb beside its floor, window_floor: a bare SDL program that copies a
# ready frame of the window's size into its window surface at the same 70.086 Hz, the least any
# program showing a new picture each retrace does. At 960 x 720, 1920 x 1440 and 2880 x 2160, in
# interleaved rounds (the two take turns, the first of each round alternating), both in the same
# X server. For each: CPU seconds per second of the program and of the X server, frames presented
# per second, CPU per frame, resident memory, and the time from the program's loading to its
# first presented frame (runvq --verbose and the floor report it alike); medians over the rounds,
# and runvq's over the floor's.
#
#   bench/window_cpu.sh [BUILD_DIR [SECONDS [ROUNDS]]]   (default: this tree's build/release,
#                                                         5 s of measuring after 1 s, 5 rounds)
set -euo pipefail
test_name=window_cpu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../tests/support/test_helpers.sh
source "$root/tests/support/test_helpers.sh"
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-5}
rounds=${3:-5}
runvq=$build/bin/runvq
floor=$build/bench/window_floor
for f in "$runvq" "$floor"; do [ -x "$f" ] || { echo "window_cpu: no $f" >&2; exit 1; }; done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_cpu: $tool is not installed" >&2; exit 1; }
done

# runvq's own settings stay out of the user's: window.cfg goes into the scratch folder.
begin_desktop_test cpu
unset SDL_RENDER_DRIVER

cp "$build"/run/logo.gfx "$build"/run/Pal1.Pal "$build"/run/vq.cfg "$work/" ||
  { echo "window_cpu: build the bundled files first (the run folder)" >&2; exit 1; }
mkdir -p "$HOME"

start_xvfb -screen 0 2944x2240x24

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# Runs one program ($1: runvq or floor) in its window at $2 (WxH); prints "<cpu s per s> <X
# server cpu s per s> <frames per s> <RSS MB> <first frame ms>".
measure() {
  local which=$1 size=$2 first
  if [ "$which" = runvq ]; then
    (cd "$work" && exec "$runvq" --verbose --size "$size") >/dev/null 2>"$work/err.txt" &
  else
    (cd "$work" && exec "$floor" 100000 "$size") >/dev/null 2>"$work/err.txt" &
  fi
  app_pid=$!
  timeout 10 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^runvq$' >/dev/null
  sleep 1
  local a x t0 b y t1 rss
  a=$(cpu_ticks "$app_pid"); x=$(cpu_ticks "$xvfb_pid"); t0=$(date +%s.%N)
  local p0 p1
  p0=$(presented "$which")
  sleep "$seconds"
  b=$(cpu_ticks "$app_pid"); y=$(cpu_ticks "$xvfb_pid"); t1=$(date +%s.%N)
  p1=$(presented "$which")
  rss=$(rss_kb "$app_pid")
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
  first=$(sed -n 's/.*first frame presented \([0-9.]*\) ms.*/\1/p' "$work/err.txt" | head -n 1)
  awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    -v p0="$p0" -v p1="$p1" -v rss="$rss" -v first="${first:-nan}" 'BEGIN { s = t1 - t0
      printf "%.4f %.4f %.1f %.1f %s\n", (b - a) / hz / s, (y - x) / hz / s, (p1 - p0) / s,
             rss / 1024, first }'
}

# Frames presented so far: each present ends in one write of the X requests.
presented() { awk '/^syscw/ { print $2 }' "/proc/$app_pid/io"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "runvq beside window_floor under Xvfb: $rounds interleaved rounds of ${seconds} s, medians"
printf '%-11s %-6s %9s %9s %7s %9s %8s %10s\n' window program "CPU s/s" "X s/s" fps \
  "ms/frame" "RSS MB" "1st frame"
for size in 960x720 1920x1440 2880x2160; do
  : >"$work/runvq.txt"
  : >"$work/floor.txt"
  for round in $(seq "$rounds"); do
    order=(floor runvq)
    [ $((round % 2)) -eq 0 ] && order=(runvq floor)
    for which in "${order[@]}"; do measure "$which" "$size" >>"$work/$which.txt"; done
  done
  for which in floor runvq; do
    read -r cpu xs fps rss first < <(
      for column in 1 2 3 4 5; do awk -v c=$column '{ print $c }' "$work/$which.txt" | median; done |
        paste -sd ' '
    )
    per=$(awk -v c="$cpu" -v f="$fps" 'BEGIN { printf "%.3f", (f > 0 ? 1000 * c / f : 0) }')
    printf '%-11s %-6s %9.4f %9.4f %7.1f %9s %8.1f %7.1f ms\n' "$size" "$which" "$cpu" "$xs" \
      "$fps" "$per" "$rss" "$first"
    eval "${which}_cpu=$cpu ${which}_per=$per ${which}_rss=$rss ${which}_first=$first"
  done
  # shellcheck disable=SC2154  # set by the eval above
  awk -v rc="$runvq_cpu" -v fc="$floor_cpu" -v rp="$runvq_per" -v fp="$floor_per" \
    -v rr="$runvq_rss" -v fr="$floor_rss" -v rf="$runvq_first" -v ff="$floor_first" 'BEGIN {
      printf "%-11s ratio  %9.2f %9s %7s %9.2f %8.2f %7.2f\n", "", rc / fc, "", "", rp / fp,
             rr / fr, rf / ff }'
done
