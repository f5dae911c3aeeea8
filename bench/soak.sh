#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Soak: runvq-record over many frames with a seeded random key script that opens every screen
# (never "New  player", never "y"), normally on the sanitizer build. Passes when both runs end at
# the frame limit with nothing on standard output or error (no error stop, no sanitizer report,
# no leak) and the peak resident size of the long run is within 5 % of the short run's.
#
#   bench/soak.sh [--frames N] [--baseline N] [--seed S] [--build DIR]
#
# --frames: the long run (default 1,000,000); --baseline: where the short run stops (default
# 10,000);
# --seed: the key script's seed (default 1); --build: a configured and built folder (default
# build/debug-san), whose bin/runvq-record runs in a scratch copy of its run/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=1000000
baseline=10000
seed=1
build=build/debug-san
while [[ $# -gt 0 ]]; do
  case "$1" in
    --frames) frames=$2; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
recorder=$build/bin/runvq-record
for f in "$recorder" "$build/run/logo.gfx" "$build/run/Pal1.Pal" "$build/run/vq.cfg"; do
  [[ -e $f ]] || { echo "soak.sh: $f is missing; build $build first" >&2; exit 2; }
done
recorder=$(cd "$(dirname "$recorder")" && pwd)/runvq-record
if [[ ! -x /usr/bin/time ]]; then
  echo "soak.sh: needs GNU time (/usr/bin/time) to measure the peak resident size" >&2
  exit 2
fi

# ASan keeps freed blocks in quarantines (256 MB in all, 1 MB per thread) to catch a late use
# after free, so under it every freed block adds to the resident size until they are full (the
# Options screen frees one small string per frame). Without them the figure is the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0:thread_local_quarantine_size_kb=0:detect_leaks=1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/runvq-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/files"
cp "$build/run/logo.gfx" "$build/run/Pal1.Pal" "$build/run/vq.cfg" "$scratch/files/"

# One key script for both runs: the short run takes the same command line and stops early, so
# that the argument list and the key table weigh the same in both and only the running differs.
keys=()
mapfile -t keys < <(python3 bench/soak_keys.py --frames "$frames" --seed "$seed" 2>"$scratch/keys")
sed 's/^/  /' "$scratch/keys" >&2

# Runs the recorder for $1 frames in a fresh copy of the files; prints its peak resident size
# in KiB.
run() {
  local n=$1 dir=$scratch/run-$1
  rm -rf "$dir"
  cp -r "$scratch/files" "$dir"
  # GNU time's own footprint is tiny, so the child's high-water mark is the recorder's alone.
  (cd "$dir" && /usr/bin/time -f %M -o "$dir.rss" "$recorder" --frames "$n" "${keys[@]}" \
     >"$dir.out" 2>"$dir.err") || {
    echo "soak.sh: the $n-frame run ended with status $?" >&2
    cat "$dir.err" >&2
    return 1
  }
  if [[ -s $dir.out || -s $dir.err ]]; then
    echo "soak.sh: the $n-frame run printed something (a quit, an error stop, a report):" >&2
    head -c 4000 "$dir.out" "$dir.err" >&2
    return 1
  fi
  tail -n 1 "$dir.rss"
}

start=$SECONDS
echo "soak: $recorder, seed $seed" >&2
short_kib=$(run "$baseline")
echo "soak: $baseline frames: peak resident $short_kib KiB" >&2
long_kib=$(run "$frames")
echo "soak: $frames frames: peak resident $long_kib KiB ($((SECONDS - start)) s in all)" >&2
if (( long_kib * 100 > short_kib * 105 )); then
  echo "soak: FAILED: memory grew by more than 5 % ($short_kib -> $long_kib KiB)" >&2
  exit 1
fi
echo "soak: passed, growth $(( (long_kib - short_kib) * 1000 / short_kib )) per mille" >&2
