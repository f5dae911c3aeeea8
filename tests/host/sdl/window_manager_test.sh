#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq's window under a window manager (openbox, which frames it): window.cfg edited while runvq
# runs keeps the edits; leaving full screen puts the window back where it was, by its client
# area, run after run; a remembered size larger than the screen is fitted with its frame; a key
# held since before the error stop's window does not end its wait, a fresh press does.
#
#   window_manager_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=window_manager_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2

begin_desktop_test wm
window_cfg=$XDG_CONFIG_HOME/runvq/window.cfg
window_sanitizer_options

step() { echo "$test_name: $*"; }

need_tools Xvfb openbox xdotool xprop xwininfo

game=$work/game
mkdir -p "$game" "$HOME" "$(dirname "$window_cfg")"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$game/"

# The server repeats a held key after 100 ms, every 20 ms.
start_xvfb -screen 0 1280x1024x24 -ardelay 100 -arinterval 20
start_openbox

start_runvq() {  # $@: runvq's options
  (cd "$game" && exec "$runvq" "$@") </dev/null >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(wait_for_window) || fail "no window named runvq appeared ($*)"
}

stop_runvq() {
  kill -TERM "$app_pid"
  wait_for_end 100 "runvq is still running after SIGTERM"
  [ "$end_status" -eq 0 ] || fail "exit status $end_status after SIGTERM"
}

# The client area as WxH+X+Y on the screen, and the frame's edges (FL FR FT FB).
client() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h "+" x "+" y}'
}
client_is() { [ "$(client)" = "$1" ]; }
frame_fits() {  # the client area and the frame inside the 1280 x 1024 screen
  local extents geometry w h x y
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r FL FR FT FB <<<"$extents"
  geometry=$(client)
  IFS='x+' read -r w h x y <<<"$geometry"
  [ "$FT" -gt 0 ] && [ $((x - FL)) -ge 0 ] && [ $((y - FT)) -ge 0 ] &&
    [ $((x + w + FR)) -le 1280 ] && [ $((y + h + FB)) -le 1024 ]
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }

# --- window.cfg edited while runvq runs ---------------------------------------------------------
step "window.cfg edited while runvq runs"
printf '# mine\nsize = 800x600\n' >"$window_cfg"
start_runvq
wait_until 30 client_is "800x600+$(client | cut -d+ -f2-)" || fail "the window is $(client), not 800 x 600"
printf 'vsync = on\n' >>"$window_cfg"
xdotool windowsize "$window" 1000 750
wait_until 30 eval '[ "$(client | cut -d+ -f1)" = 1000x750 ]' || fail "the window stayed $(client)"
stop_runvq
printf '# mine\nsize = 1000x750\nvsync = on\n' | cmp -s - "$window_cfg" ||
  fail "window.cfg lost what was added while runvq ran: $(tr '\n' ' ' <"$window_cfg")"
# Deleted while an untouched run runs: it stays deleted.
start_runvq
rm "$window_cfg"
stop_runvq
[ -e "$window_cfg" ] && fail "a window.cfg deleted during an untouched run came back"

# --- Leaving full screen: back in place, by the client area -------------------------------------
step "full screen at the start, F11 twice, two runs"
printf 'fullscreen = yes\nposition = 300,300\n' >"$window_cfg"
cp "$window_cfg" "$work/cfg_full"
for run in 1 2; do
  start_runvq
  wait_until 30 client_is 1280x1024+0+0 || fail "run $run: not full screen but $(client)"
  wait_until 30 focused || fail "run $run: the window never had the focus"
  xdotool key F11
  wait_until 30 client_is 960x720+300+300 ||
    fail "run $run: out of full screen the window is at $(client), not 960x720+300+300"
  xdotool key F11
  wait_until 30 client_is 1280x1024+0+0 || fail "run $run: F11 did not go back to full screen"
  stop_runvq
  cmp -s "$work/cfg_full" "$window_cfg" ||
    fail "run $run moved the remembered window: $(tr '\n' ' ' <"$window_cfg")"
done

# --- A remembered size larger than the screen: fitted with its frame ----------------------------
for remembered in 'size = 2560x1440' 'size = 2560x1440\nposition = 300,300' 'size = 1279x1020'; do
  step "remembered: ${remembered//\\n/, }"
  printf "$remembered\n" >"$window_cfg"
  cp "$window_cfg" "$work/cfg_big"
  start_runvq
  wait_until 30 frame_fits || fail "${remembered//\\n/, }: the window $(client) with its frame" \
    "($FL, $FR, $FT, $FB) is not inside the 1280 x 1024 screen"
  stop_runvq
  cmp -s "$work/cfg_big" "$window_cfg" || fail "${remembered//\\n/, }: the fitted size was remembered"
done
# Out of full screen too.
printf 'fullscreen = yes\nsize = 2560x1440\n' >"$window_cfg"
start_runvq
wait_until 30 client_is 1280x1024+0+0 || fail "not full screen but $(client)"
wait_until 30 focused || fail "the window never had the focus"
xdotool key F11
wait_until 30 frame_fits || fail "out of full screen, the window $(client) with its frame" \
  "($FL, $FR, $FT, $FB) is not inside the 1280 x 1024 screen"
stop_runvq

# --- The error stop: a key held since before its window ------------------------------------------
step "a key held as the error stop's window opens"
rm -f "$window_cfg"
printf '\xfd\0\0' >"$game/logo.gfx"
xdotool keydown space
start_runvq --verbose
# The held key reaches the window as a press and its repeats, every 20 ms; --verbose says when
# the stop has taken it for held.
held_seen() { grep -q '^runvq: stop: Space is held' "$work/err.txt"; }
wait_until 30 held_seen || fail "the stop never saw the held key as held"
kill -0 "$app_pid" 2>/dev/null || fail "the held key ended the stop's wait"
xdotool key F11
wait_until 30 client_is 1280x1024+0+0 || fail "F11 at the stop did not go to full screen"
xdotool keyup space
xdotool key F11
wait_until 30 eval '! client_is 1280x1024+0+0' || fail "F11 at the stop did not leave full screen"
kill -0 "$app_pid" 2>/dev/null || fail "releasing the held key ended the stop's wait"
xdotool key a
wait_for_end 300 "a fresh key did not end the stop's wait"
[ "$end_status" -eq 1 ] || fail "the stop ended with status $end_status, not 1"
grep -q 'logo.gfx' "$work/err.txt" || fail "the stop did not name logo.gfx"
[ "$(grep -c 'is held' "$work/err.txt")" -eq 1 ] || fail "the held key was noted more than once"
step "passed"
