#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq.exe under wine on a private X server: its window opens and shows the menu, pixel for
# pixel one of the frames the recorder captures; Esc and y end it as Quit does (status 0 and the
# two closing lines, written to the output it was started with although it is a GUI program).
# Logging off ends it as Quit does too. New player with a DOS game closes the window before the
# emulator starts.
#   windows_window_test.sh WINDOWS_BIN RUN_DIR WINEPREFIX END_SESSION.exe FAKE_EMULATOR.exe
set -euo pipefail
bin=$(realpath "$1")
run_dir=$(realpath "$2")
prefix=$(realpath -m "$3")
end_session=$(realpath "$4")
emulator=$(realpath "$5")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_window_test
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
# On every way out, also a signal's: the prefix's wine processes, then the X server.
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  end_wine "$prefix"
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"

mkdir -p "$work/game"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$work/game"/
(cd "$work/game" && "$wine_run" "$prefix" "$bin/runvq-record.exe" --frames 700 --png "$work/frames" \
  >/dev/null 2>&1) || fail "the Windows recorder could not record the reference frames"

start_xvfb -screen 0 1280x1024x24
# Sets window to runvq.exe's (app_pid) once it shows, within a minute; fails at once, with what
# the program wrote, when it ends first ($1: the case).
wine_window() {
  local _
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '^runvq$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && return 0
    if ! kill -0 "$app_pid" 2>/dev/null; then
      end_status=0
      wait "$app_pid" || end_status=$?
      app_pid=""
      fail "$1: runvq.exe ended with status $end_status before its window appeared"
    fi
    sleep 0.1
  done
  fail "$1: no window named runvq appeared within a minute"
}
max_level() { convert "$1" -format '%[fx:int(255*maxima)]' info:; }
screenshot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}
# True once a new screenshot shows more than black: the menu has faded in.
shows_light() {
  screenshot "$work/win.png"
  [ "$(max_level "$work/win.png")" -gt 0 ]
}
# runvq.exe in the game folder with these arguments after --size 960x720, until its window shows
# the menu ($window, and its picture in win.png); WHAT names the case when it does not.
start_menu() {
  local what=$1
  shift
  (cd "$work/game" && exec "$wine_run" "$prefix" "$bin/runvq.exe" --size 960x720 "$@") \
    >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  wine_window "$what"
  wait_until 60 shows_light || fail "$what: the window stayed black"
}
start_menu "the menu" --verbose
[ "${WIDTH}x${HEIGHT}" = 960x720 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 960x720"
# Sampling every block's middle gives back the 320 x 200 picture, as in the native window test.
convert "$work/win.png" -sample '320x200!' "$work/sampled.png"
frame=""
for f in "$work"/frames/*.png; do
  if compare -metric AE "$work/sampled.png" "$f" null: 2>/dev/null; then
    frame=$(basename "$f" .png)
    break
  fi
done
[ -n "$frame" ] || fail "the window's picture matches none of the recorder's frames pixel for pixel"
echo "$test_name: the window shows recorded frame $frame"

# The paths it names, each as a Windows user writes it: the folders in use, and F12's picture.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --window "$window" F12
for _ in $(seq 40); do
  grep -q '^runvq: screenshot ' "$work/err.txt" && break
  sleep 0.25
done
shot=$(tr -d '\r' <"$work/err.txt" | sed -n 's/^runvq: screenshot \(.*\.png\)$/\1/p')
[ -n "$shot" ] || fail "F12 named no screenshot: $(cat "$work/err.txt")"
shot_file=$("$wine_run" "$prefix" winepath -u "$shot")
[ -s "$shot_file" ] || fail "the screenshot $shot is not there"
rm -f "$shot_file" "${shot_file%.png}-320x200.png"
for line in 'start-up files: logo.gfx, Pal1.Pal, vq.cfg in Z:\\' 'window.cfg: C:\\' \
  'screenshots: [CZ]:\\' 'screenshot [CZ]:\\'; do
  grep -q "^runvq: $line[^/]*$" "$work/err.txt" ||
    fail "no line 'runvq: $line' with backslashes alone: $(cat "$work/err.txt")"
done
echo "$test_name: the folders in use and F12's screenshot $shot named with backslashes"

xdotool key --window "$window" Escape
sleep 0.5
xdotool key --window "$window" y
wait_for_end 200 "runvq.exe did not end after Esc and y"
[ "$end_status" -eq 0 ] || fail "exit status $end_status after Quit, not 0"
printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
  fail "standard output is not the two closing lines"
echo "$test_name: Esc and y end it with status 0 and the two closing lines"

# A log-off while the menu runs, after the window was moved: the system ends the process as soon
# as its windows have answered, so what Quit does (the closing lines, the new place remembered in
# window.cfg) must be done by then. The exit status is whatever the system's end leaves.
config=$("$wine_run" "$prefix" cmd /c 'echo %APPDATA%\runvq\window.cfg' | tr -d '\r')
config=$("$wine_run" "$prefix" winepath -u "$config")
rm -f "$config"
# Moved once the menu shows, as a user would: not before the program has taken its first place.
start_menu "the log-off"
timeout 10 xdotool windowmove --sync "$window" 37 45 || fail "the window could not be moved"
"$wine_run" "$prefix" "$end_session" runvq >"$work/session.txt" ||
  fail "the log-off did not reach runvq.exe's windows: $(cat "$work/session.txt")"
wait_for_end 100 "runvq.exe ran on after the log-off"
printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
  fail "after the log-off standard output is not the two closing lines"
[ -f "$config" ] && grep -qx 'position = 37,45' "$config" ||
  fail "the log-off lost the window's new place (window.cfg: $(cat "$config" 2>&1))"
echo "$test_name: a log-off ends it as Quit does: $(cat "$work/session.txt"), the closing lines written and the window's place remembered"

# New player with a DOS vq.EXE and a stand-in emulator, which notes whether the window is there.
{
  printf 'MZ\x40\0\x01\0\0\0\x02\0'
  head -c 54 /dev/zero
} >"$work/game/vq.EXE"
runner="\"Z:${emulator//\//\\}\" {exe}"
RUNVQ_TEST_RECORD="Z:$work/record.txt" RUNVQ_TEST_WINDOW=runvq \
  start_menu "New player" --game-runner "$runner"
xdotool key --window "$window" Return
wait_for_end 200 "runvq.exe did not end after New player"
[ "$end_status" -eq 5 ] || fail "after New player the status is $end_status, not the emulator's 5"
[ -f "$work/record.txt" ] || fail "New player started no emulator: $(cat "$work/err.txt")"
grep -qx "window gone" "$work/record.txt" ||
  fail "the window was still open when the emulator started: $(cat "$work/record.txt")"
echo "$test_name: New player with a DOS game: the window closed, then the emulator ran (status 5)"
echo "$test_name: PASS"
