#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq on a desktop: a private X server with a window manager (openbox). The pointer is hidden
# in full screen; in a window it shows while it moves and hides after a rest over the picture.
# With vsync on and off the machine keeps its 70.086 Hz, by --verbose's closing line: the X
# server's renderers wait for a 60 Hz refresh when asked to, so with vsync about 1 frame in 7 is
# not presented, and without it every frame is.
#
#   desktop_test.sh RUNVQ RUN_DIR   (pointer_state is taken from beside RUNVQ)
set -euo pipefail
test_name=desktop_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2
bin_dir=$(dirname "$runvq")
pointer_state=$bin_dir/pointer_state

begin_desktop_test desktop

window_sanitizer_options

step() { echo "desktop_test: $*"; }

need_tools Xvfb openbox xdotool xprop
[ -x "$pointer_state" ] || fail "no pointer_state beside $runvq"

game=$work/game
mkdir -p "$game" "$HOME"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$game/"

step "starting Xvfb and openbox"
start_xvfb -screen 0 1280x1024x24
start_openbox

start_runvq() {  # $@: runvq's options
  (cd "$game" && exec env ${render_driver:+"SDL_RENDER_DRIVER=$render_driver"} "$runvq" "$@") \
    >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$app_pid" --name '^runvq$' | head -n 1) ||
    fail "no window named runvq appeared"
}

stop_runvq() {
  kill -TERM "$app_pid"
  wait_for_end 100 "runvq is still running after SIGTERM"
  [ "$end_status" -eq 0 ] || fail "exit status $end_status after SIGTERM"
}

# Moves the pointer to the middle of the window, and says what the X server shows there.
pointer_over_window() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2 + $1)) $((Y + HEIGHT / 2))
}
pointer_is() {  # $1: shown or hidden; $2: when
  local seen
  seen=$("$pointer_state") || fail "pointer_state failed"
  [ "${seen%% *}" = "$1" ] || fail "the pointer is $seen $2, not $1"
}

# --- The pointer ---------------------------------------------------------------------------------
step "the pointer in full screen"
xdotool mousemove 5 5
pointer_is shown "over the bare desktop"
start_runvq --fullscreen
pointer_over_window 0
sleep 0.5
pointer_is hidden "over the full-screen picture, just moved"
stop_runvq

step "the pointer in a window"
start_runvq --window
pointer_over_window 0
sleep 0.3
pointer_is shown "over the window, just moved"
sleep 2.5
pointer_is hidden "after 2.5 s of rest over the window"
pointer_over_window 7
sleep 0.3
pointer_is shown "over the window, moved again"
stop_runvq

# --- The pace, with vsync and without -------------------------------------------------------------
# Both through SDL's own software renderer, which waits for a refresh when asked to (the OpenGL one
# here rasterises on the CPU at several times the cost, and the CPU's scaler cannot wait at all).
# A present that held up the machine would take it to the display's 60 Hz (about 0.86 of the pace
# without vsync), and a host that presented every frame would present them all: vsync on must keep
# the pace of vsync off, run the same way just before, and leave out some frames. The pace itself
# is shown, not held to a figure: a busy machine (a full test run, the sanitizers) costs retraces
# with vsync or without.
render_driver=software
for vsync in off on; do
  step "the pace with --vsync $vsync"
  start_runvq --vsync "$vsync" --verbose --size 640x480 --window
  sleep 5
  stop_runvq
  grep -q "^runvq: vsync: $vsync" "$work/err.txt" || fail "--verbose does not say vsync is $vsync"
  for said in "files' folder: $game" "window.cfg: $XDG_CONFIG_HOME/runvq/window.cfg" \
    "command line: vsync = $vsync" "video driver: x11" "window: 640x480 at " \
    "drawing: renderer $render_driver"; do
    grep -qF "runvq: $said" "$work/err.txt" || fail "--verbose does not say '$said'"
  done
  pace=$(grep -E '^runvq: [0-9]+ retraces in [0-9.]+ s \([0-9.]+ Hz\), [0-9]+ presented$' \
    "$work/err.txt") || fail "no closing line of the pace"
  echo "desktop_test: vsync $vsync: ${pace#runvq: }"
  read -r retraces hz presented < <(echo "$pace" |
    sed -E 's/^runvq: ([0-9]+) .*\(([0-9.]+) Hz\), ([0-9]+) .*/\1 \2 \3/')
  [ "$retraces" -gt 150 ] || fail "vsync $vsync: only $retraces retraces in 5 s"
  if [ "$vsync" = off ]; then
    off_hz=$hz
    [ "$presented" -ge $((retraces - 2)) ] || fail "vsync off: $presented of $retraces presented"
  else
    awk -v on="$hz" -v off="$off_hz" 'BEGIN { exit !(on > 0.93 * off) }' ||
      fail "vsync on: the machine ran at $hz Hz, against $off_hz Hz with vsync off"
    # 60 of 70.086 is 0.856: a refresh for most frames, none for about 1 in 7 (and on a busy
    # machine more).
    awk -v p="$presented" -v r="$retraces" 'BEGIN { exit !(p >= 0.5 * r && p <= 0.95 * r) }' ||
      fail "vsync on: $presented of $retraces presented, not about 6 in 7"
  fi
done

# --- A renderer SDL does not have ------------------------------------------------------------------
# SDL passes over a name it does not know and takes its own first choice: --verbose must say that,
# not that the variable was obeyed.
step "SDL_RENDER_DRIVER naming no renderer"
render_driver=bogus
start_runvq --verbose --size 640x480 --window
sleep 1
stop_runvq
grep -qF "SDL's own choice: SDL_RENDER_DRIVER=bogus names none of its renderers (" "$work/err.txt" ||
  fail "--verbose does not say that SDL passed over SDL_RENDER_DRIVER=bogus: $(grep drawing "$work/err.txt")"
if grep -qF "as SDL_RENDER_DRIVER=bogus asks" "$work/err.txt"; then
  fail "--verbose says SDL_RENDER_DRIVER=bogus was obeyed"
fi

echo "desktop_test: passed"
