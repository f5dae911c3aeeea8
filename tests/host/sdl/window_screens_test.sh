#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq's window on screens of other sizes and on a desktop with a window manager: the first
# window fits the display (1920 x 1440 on 3840 x 2160, 960 x 720 on 1280 x 1024); --display and
# window.cfg's display choose the screen, also one that overlaps the first, and one that is gone
# falls back to the first; a remembered size larger than the screen is fitted to it; under
# openbox, untouched runs leave the window where it was and window.cfg byte for byte as it was.
#
#   window_screens_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=window_screens_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2

begin_desktop_test screens
window_cfg=$XDG_CONFIG_HOME/runvq/window.cfg

window_sanitizer_options

step() { echo "$test_name: $*"; }

need_tools Xvfb openbox xdotool xprop

game=$work/game
mkdir -p "$game" "$HOME"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$game/"

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# Starts runvq and waits for its window on X screen $1; sets window, WIDTH, HEIGHT, X and Y.
start_runvq() {  # $1: the screen it should appear on, then runvq's options
  local screen=$1
  shift
  (cd "$game" && exec "$runvq" "$@") >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(wait_for_window --screen "$screen") ||
    fail "no window named runvq appeared on screen $screen ($*)"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop_runvq() {
  kill -TERM "$app_pid"
  wait_for_end 100 "runvq is still running after SIGTERM"
  [ "$end_status" -eq 0 ] || fail "exit status $end_status after SIGTERM"
}

# --- Two screens: the first window's size and the choice of display ----------------------------
# Each X screen is a display of its own to SDL (its X11 video driver does not read Xinerama).
step "two screens: 1280 x 1024 and 3840 x 2160"
start_xvfb -screen 0 1280x1024x24 -screen 1 3840x2160x24
check_run() {  # $1 what, $2 screen, $3 expected WxH, then runvq's options
  local what=$1 screen=$2 size=$3
  shift 3
  start_runvq "$screen" "$@"
  [ "${WIDTH}x${HEIGHT}" = "$size" ] ||
    fail "$what: the window is ${WIDTH}x${HEIGHT}, not $size"
  stop_runvq
}
check_run "the first display" 0 960x720
check_run "--display 1" 1 1920x1440 --display 1
check_run "--display=0" 0 960x720 --display=0
check_run "a display that is gone" 0 960x720 --display 7
# Full screen opens on the chosen display too.
start_runvq 1 --display 1 --fullscreen
stop_runvq
mkdir -p "$(dirname "$window_cfg")"
printf '# mine\ndisplay = 1\n' >"$window_cfg"
check_run "window.cfg's display = 1" 1 1920x1440
printf '# mine\ndisplay = 1\n' | cmp -s - "$window_cfg" || fail "an untouched run rewrote window.cfg"
check_run "--display over window.cfg" 0 960x720 --display 0
# A remembered size larger than the screen, or absurd, is fitted to the screen it opens on and
# left in window.cfg for a larger one.
for big in 2560x1440 16384x16384; do
  printf 'size = %s\n' "$big" >"$window_cfg"
  start_runvq 0
  [ "$WIDTH" -le 1280 ] && [ "$HEIGHT" -le 1024 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] ||
    fail "a remembered $big opened at ${WIDTH}x${HEIGHT}+$X+$Y on a 1280 x 1024 screen"
  stop_runvq
  printf 'size = %s\n' "$big" | cmp -s - "$window_cfg" || fail "a fitted $big was written back"
done
rm -f "$window_cfg"
stop_xvfb

# X screens of their own all begin at 0,0, so the second overlaps the first: the window is still
# made on the screen chosen, windowed and in full screen.
step "two overlapping screens: 1280 x 1024 and 1920 x 1080"
start_xvfb -screen 0 1280x1024x24 -screen 1 1920x1080x24
check_run "--display 1 over the first screen" 1 960x720 --display 1
start_runvq 1 --display 1 --fullscreen
stop_runvq
check_run "--display 0 beside it" 0 960x720 --display 0
stop_xvfb

# --- A window manager: untouched runs leave the window where it is ------------------------------
step "openbox: three untouched runs"
start_xvfb -screen 0 1280x1024x24
openbox >"$work/openbox.txt" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"
# The first run is moved by hand, so that a place is remembered.
start_runvq 0
xdotool windowmove --sync "$window" 100 80 2>/dev/null || xdotool windowmove "$window" 100 80
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
placed="${WIDTH}x${HEIGHT}+$X+$Y"
stop_runvq
[ -f "$window_cfg" ] || fail "moving the window left no window.cfg"
cp "$window_cfg" "$work/cfg_placed"
for run in 1 2 3; do
  start_runvq 0
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "${WIDTH}x${HEIGHT}+$X+$Y" = "$placed" ] ||
    fail "untouched run $run opened at ${WIDTH}x${HEIGHT}+$X+$Y, not $placed"
  stop_runvq
  cmp -s "$window_cfg" "$work/cfg_placed" ||
    fail "untouched run $run changed window.cfg: $(diff "$work/cfg_placed" "$window_cfg" | tr '\n' ' ')"
done
step "passed"
