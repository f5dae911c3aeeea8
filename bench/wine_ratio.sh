#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows recorder's work per retrace under wine beside the native recorder's, on the virtual
# clock: the same script (About and its scrolling, the Quit question and back). Each figure is
# CPU time (user and system, the program's and the wine server's) for FRAMES retraces less that
# for one, so that neither start-up counts. The wine server is started first and kept running
# throughout, so that no run pays for starting it; the two recorders take turns, the first of
# each round alternating, and each round's pair gives a ratio. Medians are printed; then both
# recorders' --realtime frame intervals.
#
#   bench/wine_ratio.sh [NATIVE_BIN [WINDOWS_BIN [FRAMES [ROUNDS]]]]
#     (default: this tree's build/release/bin and build/windows/bin, 60000 retraces, 7 rounds)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wine_run=$root/scripts/tools/wine_run.sh
native_bin=$(realpath "${1:-$root/build/release/bin}")
windows_bin=$(realpath "${2:-$root/build/windows/bin}")
native=$native_bin/runvq-record
windows=$windows_bin/runvq-record.exe
frames=${3:-60000}
rounds=${4:-7}
prefix=$(dirname "$windows_bin")/wine
run_files=$(dirname "$native_bin")/run
for f in "$native" "$windows" "$run_files/vq.cfg"; do
  [ -e "$f" ] || { echo "wine_ratio: no $f" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-wine-XXXXXX")
server_pid=""
trap 'rm -rf "$work"' EXIT
cp "$run_files"/{logo.gfx,Pal1.Pal,vq.cfg} "$work"/
keys=(--key 3:up --key 4:up --key 5:enter)
for r in $(seq 60 119); do keys+=(--key "$r:down"); done
keys+=(--key 200:esc --key 300:esc --key 400:n)

# The prefix is made by its first run; then a server of its own that stays 60 s after the last
# program, so that it neither starts nor ends inside a measured run and goes by itself after.
"$wine_run" "$prefix" "$windows" --version >/dev/null 2>&1
export WINEPREFIX=$prefix WINEDEBUG=-all
# The server of that first run ends a few seconds after it.
wineserver -w 2>/dev/null || true
wineserver -f -p60 >/dev/null 2>&1 &
server_pid=$!
sleep 0.5
if ! kill -0 "$server_pid" 2>/dev/null; then
  # One was already running for the prefix (a test's, say): it serves, its CPU is not counted.
  server_pid=""
  echo "wine_ratio: the prefix's wine server was already running; its CPU is not counted" >&2
fi

ticks=$(getconf CLK_TCK)
server_ticks() {
  if [ -n "$server_pid" ]; then awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; else echo 0; fi
}

# CPU seconds of one run: $1 native|windows, $2 retraces.
cpu_of() {
  local side=$1 n=$2 s0 s1 t
  s0=$(server_ticks)
  TIMEFORMAT='%3U %3S'
  if [ "$side" = native ]; then
    t=$( { time (cd "$work" && "$native" --frames "$n" "${keys[@]}" >/dev/null 2>&1); } 2>&1)
  else
    t=$( { time (cd "$work" && "$wine_run" "$prefix" "$windows" --frames "$n" \
      "${keys[@]}" >/dev/null 2>&1); } 2>&1)
  fi
  s1=$(server_ticks)
  awk -v t="$t" -v s0="$s0" -v s1="$s1" -v hz="$ticks" \
    'BEGIN { split(t, p, " "); printf "%.4f\n", p[1] + p[2] + (s1 - s0) / hz }'
}

per_retrace() {  # $1 side; prints CPU µs per retrace
  local long short
  long=$(cpu_of "$1" "$frames")
  short=$(cpu_of "$1" 1)
  awk -v l="$long" -v s="$short" -v n="$frames" 'BEGIN { printf "%.3f\n", (l - s) / (n - 1) * 1e6 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/pairs.txt"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then
    n=$(per_retrace native)
    w=$(per_retrace windows)
  else
    w=$(per_retrace windows)
    n=$(per_retrace native)
  fi
  echo "$n $w" >>"$work/pairs.txt"
done
native_median=$(awk '{ print $1 }' "$work/pairs.txt" | median)
windows_median=$(awk '{ print $2 }' "$work/pairs.txt" | median)
ratio_median=$(awk '{ print $2 / $1 }' "$work/pairs.txt" | median)
ratio_range=$(awk '{ r = $2 / $1; if (NR == 1 || r < lo) lo = r; if (NR == 1 || r > hi) hi = r }
  END { printf "%.2f to %.2f", lo, hi }' "$work/pairs.txt")
echo "CPU per retrace, $frames retraces less 1, median of $rounds interleaved pairs:"
echo "  native:             $native_median us"
echo "  windows under wine: $windows_median us"
echo "  ratio wine/native:  $(printf '%.2f' "$ratio_median") (pairs $ratio_range)"
echo "realtime, 700 retraces:"
(cd "$work" && "$native" --realtime --frames 700 2>&1 >/dev/null | sed 's/^/  native: /')
(cd "$work" && "$wine_run" "$prefix" "$windows" --realtime --frames 700 2>&1 \
  >/dev/null | sed 's/^/  windows under wine: /')
