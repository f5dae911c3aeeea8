#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# CPU time per second of runvq in a window under Xvfb at 960 x 720 and 2880 x 2160, beside the
# floor at the same size: sdl_floor, a bare SDL program that presents one fixed picture at the
# same 70.086 Hz through SDL's software renderer with the two scaling steps, straight into the
# window system (what runvq did before it had a scaler of its own). All run in the same X server
# one after the other; the figure is the ratio of runvq's CPU to the floor's. The X server's own
# CPU is shown beside each, and the frames each presented per second: the floor cannot keep 70
# at the larger size, so the CPU per frame is compared as well.
#
#   bench/window_cpu.sh BUILD_DIR [SECONDS]    (default 10 s of measuring after 2 s of warm-up)
set -euo pipefail

build=$(realpath "${1:?usage: window_cpu.sh BUILD_DIR [SECONDS]}")
seconds=${2:-10}
runvq=$build/bin/runvq
floor=$build/bench/sdl_floor
for f in "$runvq" "$floor"; do [ -x "$f" ] || { echo "window_cpu: no $f" >&2; exit 1; }; done

work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-cpu-XXXXXX")
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -KILL "$app_pid" || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build"/run/logo.gfx "$build"/run/Pal1.Pal "$build"/run/vq.cfg "$work/" ||
  { echo "window_cpu: build the bundled files first (the run folder)" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 2944x2240x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Each presented frame ends in one write of the X requests (the image, then a sync).
writes() { awk '/^syscw/ { print $2 }' "/proc/$1/io"; }

# Runs a program in its window at WxH ($1); prints "<cpu s per s of the program> <cpu s per s of
# the X server> <frames presented per s>". The program's stderr goes to $work/stderr.txt.
measure() {
  local size=$1
  shift
  (cd "$work" && exec "$@") >/dev/null 2>"$work/stderr.txt" &
  app_pid=$!
  local window
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^runvq$' | head -n 1)
  xdotool windowmove --sync "$window" 0 0 2>/dev/null || xdotool windowmove "$window" 0 0
  xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" 2>/dev/null ||
    xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 2
  local a x w0 t0 b y w1 t1
  a=$(cpu_ticks "$app_pid"); x=$(cpu_ticks "$xvfb_pid"); w0=$(writes "$app_pid"); t0=$(date +%s.%N)
  sleep "$seconds"
  b=$(cpu_ticks "$app_pid"); y=$(cpu_ticks "$xvfb_pid"); w1=$(writes "$app_pid"); t1=$(date +%s.%N)
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
  awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v w0="$w0" -v w1="$w1" -v t0="$t0" -v t1="$t1" \
    -v hz="$ticks" 'BEGIN { s = t1 - t0
      printf "%.3f %.3f %.1f\n", (b - a) / hz / s, (y - x) / hz / s, (w1 - w0) / s }'
}

# Both windows are titled runvq (the floor opens its window the same way).
echo "runvq and sdl_floor under Xvfb, ${seconds} s each, CPU seconds per second:"
for size in 960x720 2880x2160; do
  read -r floor_cpu floor_x floor_fps < <(measure "$size" "$floor" 100000)
  read -r runvq_cpu runvq_x runvq_fps < <(measure "$size" "$runvq")
  goal=0.40
  [ "$size" = 2880x2160 ] && goal=0.35
  echo "window ${size/x/ x }:"
  printf '  sdl_floor  %s  (X server %s; %s frames per second)\n' "$floor_cpu" "$floor_x" \
    "$floor_fps"
  printf '  runvq      %s  (X server %s; %s frames per second)\n' "$runvq_cpu" "$runvq_x" \
    "$runvq_fps"
  awk -v r="$runvq_cpu" -v f="$floor_cpu" -v g="$goal" \
    'BEGIN { printf "  ratio      %.3f  (goal: at most %s)\n", r / f, g }'
  # A program that drops frames spends less per second than one that keeps up: per frame is the
  # fairer comparison then.
  awk -v r="$runvq_cpu" -v f="$floor_cpu" -v rn="$runvq_fps" -v fn="$floor_fps" \
    'BEGIN { if (rn > 0 && fn > 0)
      printf "  per frame  runvq %.2f ms, floor %.2f ms, ratio %.3f\n",
             1000 * r / rn, 1000 * f / fn, (r / rn) / (f / fn) }'
done
