#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Whether two builds show the same thing: runs both recorders over the end-to-end tests' key
# scripts and a long random tour (scripts/tools/tour_keys.py), at the bundled vq.cfg's stars and
# at the most the Options allow (2,400), and compares every retrace's dump (screen and DAC) byte
# for byte, through one checksum of each run's dumps. Each run starts from a fresh copy of the
# bundled files, since leaving the Options saves vq.cfg.
#
#   scripts/tools/compare_dumps.sh OLD_BUILD_DIR NEW_BUILD_DIR [TOUR_RETRACES]   (default 6000)
#
# Prints one line a run and exits 1 when any differs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old=$(realpath "${1:?usage: compare_dumps.sh OLD_BUILD_DIR NEW_BUILD_DIR [TOUR_RETRACES]}")
new=$(realpath "${2:?usage: compare_dumps.sh OLD_BUILD_DIR NEW_BUILD_DIR [TOUR_RETRACES]}")
tour_retraces=${3:-6000}
for build in "$old" "$new"; do
  [ -x "$build/bin/runvq-record" ] || { echo "compare_dumps: no $build/bin/runvq-record" >&2; exit 1; }
  [ -f "$build/run/vq.cfg" ] || { echo "compare_dumps: no bundled files in $build/run" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-dumps-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The end-to-end tests' scripts: "FRAMES KEY..." a line.
scripts=(
  "5"
  "80 3:down 4:down 5:enter"
  "80 3:up 4:up 5:enter"
  "80 3:esc"
  "60 3:down 4:down 5:enter 10:down 11:down"
  "60 3:up 4:up 5:up 6:enter 50:esc"
  "200 3:esc 60:y"
  "80 3:esc 60:Y 61:N 62:esc"
  "100 3:enter"
)
long="260 3:up 4:up 5:enter 50:up"
for i in $(seq 0 99); do long+=" $((52 + i)):down"; done
for i in $(seq 0 44); do long+=" $((160 + i)):up"; done
scripts+=("$long")
scripts+=("$tour_retraces $(python3 "$here/tour_keys.py" "$tour_retraces" | tr '\n' ' ')")

# Runs one build's recorder ($1) with one script ($3) and vq.cfg's last line ($2, or "" for the
# bundled file); prints the number of dumps and their checksum.
run() {
  local build=$1 stars=$2 script=$3
  local dir=$work/run
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$build"/run/logo.gfx "$build"/run/Pal1.Pal "$build"/run/vq.cfg "$dir/"
  if [ -n "$stars" ]; then
    printf ' 100 \r\n 60 \r\n 50 \r\n 2400 \r\n %s \r\n' "$stars" >"$dir/vq.cfg"
  fi
  local words
  read -ra words <<<"$script"
  local args=(--frames "${words[0]}" --dump "$dir/d")
  for key in "${words[@]:1}"; do args+=(--key "$key"); done
  (cd "$dir" && "$build/bin/runvq-record" "${args[@]}" >/dev/null 2>&1) || true
  local count
  count=$(find "$dir/d" -name '*.bin' | wc -l)
  echo "$count $(find "$dir/d" -name '*.bin' | sort | xargs cat | sha256sum | cut -c1-16)"
}

status=0
for stars in "" 2400; do
  for script in "${scripts[@]}"; do
    a=$(run "$old" "$stars" "$script")
    b=$(run "$new" "$stars" "$script")
    verdict=same
    [ "$a" = "$b" ] || { verdict=DIFFERENT; status=1; }
    printf '%-9s stars %-7s %-40.40s retraces/checksum old %s new %s\n' "$verdict" \
      "${stars:-bundled}" "$script" "$a" "$b"
  done
done
exit $status
