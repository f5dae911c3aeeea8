#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# CPU time per second of runvq shown in its 960 x 720 window and then minimised, under Xvfb with a
# window manager (openbox) to do the minimising. Minimised, the program keeps its 70.086 Hz pace
# (the menu goes on running) but nothing is presented.
#
#   bench/minimised_cpu.sh [BUILD_DIR [SECONDS]]   (default: this tree's build/release, 10 s of
#                                                  measuring each, after 2 s)
set -euo pipefail
test_name=minimised_cpu

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../tests/support/test_helpers.sh
source "$root/tests/support/test_helpers.sh"
build=$(realpath "${1:-$root/build/release}")
seconds=${2:-10}
runvq=$build/bin/runvq
[ -x "$runvq" ] || { echo "minimised_cpu: no $runvq" >&2; exit 1; }
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "minimised_cpu: $tool is not installed" >&2; exit 1; }
done

# The window opens at its default size, not at one remembered from the user's own runs.
begin_desktop_test minimised

cp "$build"/run/logo.gfx "$build"/run/Pal1.Pal "$build"/run/vq.cfg "$work/" ||
  { echo "minimised_cpu: build the bundled files first (the run folder)" >&2; exit 1; }

start_xvfb -screen 0 1280x1024x24
start_openbox

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Prints "<cpu s per s of runvq> <cpu s per s of the X server>" over the next SECONDS.
measure() {
  local a x t0 b y t1
  a=$(cpu_ticks "$app_pid"); x=$(cpu_ticks "$xvfb_pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  b=$(cpu_ticks "$app_pid"); y=$(cpu_ticks "$xvfb_pid"); t1=$(date +%s.%N)
  awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN { printf "%.3f %.3f\n", (b - a) / hz / (t1 - t0), (y - x) / hz / (t1 - t0) }'
}

(cd "$work" && exec "$runvq") >/dev/null 2>&1 &
app_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^runvq$' | head -n 1)
sleep 2
read -r shown_cpu shown_x < <(measure)
xdotool windowminimize --sync "$window"
xprop -id "$window" _NET_WM_STATE | grep -q HIDDEN ||
  { echo "minimised_cpu: the window manager did not minimise the window" >&2; exit 1; }
sleep 2
read -r hidden_cpu hidden_x < <(measure)
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
echo "runvq 960 x 720 under Xvfb and openbox, ${seconds} s each, CPU seconds per second:"
printf '  shown      %s  (X server %s)\n' "$shown_cpu" "$shown_x"
printf '  minimised  %s  (X server %s)\n' "$hidden_cpu" "$hidden_x"
