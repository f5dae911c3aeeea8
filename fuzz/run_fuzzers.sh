#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the libFuzzer targets (the "fuzz" preset) and runs each for a bounded time from its seed
# corpus. Fails on any finding: a crash, a sanitizer report, a hang or running out of memory.
#
#   fuzz/run_fuzzers.sh [--seconds N] [--jobs N] [--build DIR] [TARGET...]
#
# --seconds: time per target (default 60); --jobs: parallel fuzzing processes per target
# (default 1); --build: build folder (default build/fuzz of the preset; another folder is
# configured with the preset's settings). TARGET: settings, sprite_sheet, rgb_file, pal_file.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

seconds=60
jobs=1
build=build/fuzz
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    -*) echo "run_fuzzers.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [[ ${#targets[@]} -eq 0 ]]; then targets=(settings sprite_sheet rgb_file pal_file); fi

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"
build=$(cd "$build" && pwd)

# The targets make their scratch folders under TMPDIR; a memory file system keeps that cheap.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

failed=0
for target in "${targets[@]}"; do
  work=$build/fuzz-work/$target
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  extra=()
  # Room past the 65,534 data bytes a sheet may hold.
  if [[ $target == sprite_sheet ]]; then extra+=(-max_len=66000); fi
  echo "== $target: ${seconds}s, $jobs job(s)"
  status=0
  # The targets change into folders of their own, so every path handed over is absolute.
  (cd "$work" && "$build/fuzz/${target}_fuzz" -fork="$jobs" -max_total_time="$seconds" \
     -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${extra[@]}" \
     -artifact_prefix="$work/artifacts/" "$work/corpus" "$source_dir/fuzz/corpus/$target") \
     >"$work/log" 2>&1 || status=$?
  # The fork mode's last progress line: "#executions: ... oom/timeout/crash: a/b/c ...".
  last=$(grep -E '^#[0-9]+: ' "$work/log" | tail -n 1 || true)
  executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  faults=$(sed -nE 's/.*oom\/timeout\/crash: ([0-9]+\/[0-9]+\/[0-9]+).*/\1/p' <<<"$last")
  findings=$(find "$work/artifacts" -type f | wc -l)
  echo "   executions: ${executions:-0}  oom/timeout/crash: ${faults:-?}  artifacts: $findings"
  if [[ $status -ne 0 || $findings -ne 0 || ${faults:-x} != 0/0/0 || -z $executions ]]; then
    echo "   FINDING in $target (exit $status); log: $work/log" >&2
    grep -E 'ERROR|fuzz finding|runtime error|deadly signal' "$work/log" | head -n 20 >&2 || true
    failed=1
  fi
done
exit $failed
