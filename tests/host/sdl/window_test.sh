#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq in a real window on a private X server: the window opens at 960 x 720 and shows, pixel for
# pixel, what the recorder captures; it letterboxes when resized; keys reach the menu (Options
# saves vq.cfg, Esc then "y" quits); F12 writes screenshots that are the window's picture;
# Alt+Enter and F11 stay with the window; the window's size and position are remembered in
# window.cfg, command-line options last one run; integer and square-pixel scaling; a virtual game
# controller drives the menu; closing the window and SIGTERM end the program as its normal end
# does; an error stop (a damaged logo.gfx) shows the text screen in the window and waits there
# for a key or the window's close, then exits 1.
#
#   window_test.sh RUNVQ RUN_DIR   (runvq-record, send_wm_delete and virtual_pad_run are taken
#                                   from beside RUNVQ)
set -euo pipefail
test_name=window_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=${2:-}
bin_dir=$(dirname "$runvq")
record=$bin_dir/runvq-record
close_window=$bin_dir/send_wm_delete
pad_run=$bin_dir/virtual_pad_run

# A run from a folder without start-up files makes the per-user folder: never the real one.
begin_desktop_test window

# Under the sanitizers: D-Bus, which SDL starts, keeps an allocation past its shut-down.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The sanitizer build asks for no leak check of runvq in a window: the window-system libraries SDL
# loads and unloads again leak by their versions, out of reach of symbols and suppressions.
# Memory errors and undefined behaviour are still checked; dummy_video_test checks the leaks.
runvq_env=()
if [ "${RUNVQ_WINDOW_LEAK_CHECK:-on}" = off ]; then
  runvq_env=(env "ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}")
fi

step() { echo "window_test: $*"; }

need_tools Xvfb xdotool xev convert compare import
[ -x "$record" ] || fail "no runvq-record beside $runvq"
[ -x "$close_window" ] || fail "no send_wm_delete beside $runvq"
[ -x "$pad_run" ] || fail "no virtual_pad_run beside $runvq"

# The user's folders are the test's own: nothing is read from or written to the real ones.
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
mkdir -p "$XDG_PICTURES_DIR"
window_cfg=$XDG_CONFIG_HOME/runvq/window.cfg

# --- Arguments, and no display at all -----------------------------------------------------------
step "arguments and missing display"
"$runvq" --help >"$work/help.txt" || fail "--help"
grep -q '^usage: runvq' "$work/help.txt" || fail "--help gives no usage"
for want in 'Quit? Y/N' 'Options ' 'About ' 'F12 screenshot' '--scale integer' '--aspect 1:1' \
  "window.cfg: $window_cfg" "screenshots: $XDG_PICTURES_DIR/runvq"; do
  grep -qF -- "$want" "$work/help.txt" || fail "--help does not mention '$want'"
done
"$runvq" --version | grep -q '^runvq [0-9]' || fail "--version"
for args in "--frames 3" "--size 0x5" "--size 640" "--scale blurry" "--aspect 16:9" \
  "--fullscreen --window" "--size" "--help --scale blurry"; do
  status=0
  # shellcheck disable=SC2086  # the words are the arguments
  "$runvq" $args >/dev/null 2>"$work/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "'$args' exits with $status, not 2"
  grep -q '^usage: runvq' "$work/err.txt" || fail "no usage on stderr for '$args'"
done
status=0
(cd "$work" && "${runvq_env[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$runvq") \
  >/dev/null 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "without a display runvq exits with $status, not 1"
grep -q '^runvq: cannot open a window: .' "$work/err.txt" || fail "no reason given without a display"

# --- The bundled files --------------------------------------------------------------------------
game=$work/game
mkdir "$game"
for f in logo.gfx Pal1.Pal vq.cfg; do
  if [ -n "$run_dir" ] && [ -f "$run_dir/$f" ]; then cp "$run_dir/$f" "$game/"; fi
done
# Stand-ins for files the build has not staged: two 2 x 2 sprites, a grey ramp, the usual settings.
[ -f "$game/logo.gfx" ] ||
  printf '\xfd\0\0\0\0\x10\0\x10\0\x02\0\xc8\xc8\xc8\xc8\x10\0\x02\0\xc8\xc8\xc8\xc8' >"$game/logo.gfx"
if [ ! -f "$game/Pal1.Pal" ]; then
  for i in $(seq 0 255); do
    v=$(printf '\\x%02x' $((i / 4)))
    printf "$v$v$v"
  done >"$game/Pal1.Pal"
fi
[ -f "$game/vq.cfg" ] || printf ' 100 \r\n 60 \r\n 50 \r\n 2400 \r\n 960 \r\n' >"$game/vq.cfg"
cp -r "$game" "$work/recorded"

# --- A private X server -------------------------------------------------------------------------
step "starting Xvfb"
start_xvfb -screen 0 1280x1024x24

start_runvq() {  # $@: runvq's options
  (cd "$game" && exec "${runvq_env[@]}" "$runvq" "$@") >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(wait_for_window) || fail "no window named runvq appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

geometry() {  # sets X Y WIDTH HEIGHT of the window
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

screenshot() {  # $1: output PNG of the window's area
  geometry
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

max_level() { convert "$1" -format '%[fx:int(255*maxima)]' info:; }

# True when the window shows more than black in a new screenshot $1.
shows_light() {
  screenshot "$1"
  [ "$(max_level "$1")" -gt 0 ]
}

# Waits for the program to end; checks exit status 0 and the two closing lines.
expect_normal_end() {
  wait_for_end 300 "$1: runvq is still running"
  [ "$end_status" -eq 0 ] || fail "$1: exit status $end_status, not 0"
  printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
    fail "$1: stdout is not the two closing lines"
  xdotool search --onlyvisible --name '^runvq$' >/dev/null 2>&1 && fail "$1: the window stayed open"
  return 0
}

# Index of the first recorded frame that the sampled window picture matches, within a fuzz.
matching_frame() {  # $1 sampled PNG, $2 fuzz
  local f
  for f in "$work"/frames/*.png; do
    if compare -fuzz "$2" -metric AE "$1" "$f" null: 2>/dev/null; then
      basename "$f" .png
      return 0
    fi
  done
  return 1
}

# True when a new screenshot $1 shows, at $2 (WxH+X+Y), more than black and, sampled at every
# block's middle, one of the recorded frames: the window has drawn the picture at that size.
shows_frame_at() {
  local shot=$1 crop=$2 name=${1%.png}
  shows_light "$shot" || return 1
  convert "$shot" -crop "$crop" +repage "${name}_picture.png"
  convert "${name}_picture.png" -sample '320x200!' "${name}_sampled.png"
  matching_frame "${name}_sampled.png" 0 >/dev/null
}

# Once the window shows a frame at $3 (WxH+X+Y) in screenshot $1, that frame is drawn as equal
# blocks, each source pixel $4 (WxH) device pixels; $2 names it in the failures.
expect_blocks() {
  local shot=$1 what=$2 crop=$3 block=$4 name size
  name=${shot%.png}
  size=${crop%%+*}
  wait_until 60 shows_frame_at "$shot" "$crop" ||
    fail "the $what picture is not a recorded frame at ${size/x/ x } in the middle"
  convert "${name}_sampled.png" -sample "$size!" "${name}_rebuilt.png"
  compare -metric AE "${name}_picture.png" "${name}_rebuilt.png" null: 2>/dev/null ||
    fail "the $what picture is not made of equal ${block/x/ x } blocks"
}

(cd "$work/recorded" && "$record" --frames 700 --png "$work/frames" >/dev/null) ||
  fail "runvq-record could not record the reference frames"

# --- Run 1: the picture, the letterbox, the keys -----------------------------------------------
step "run 1: picture, letterbox, keys"
start_runvq
geometry
[ "${WIDTH}x${HEIGHT}" = 960x720 ] || fail "window is ${WIDTH}x${HEIGHT}, not 960x720"
# The fade-in takes about a second; slower under the sanitizers or on a busy machine.
wait_until 60 shows_light "$work/win.png" || fail "the window is all black"
# F12: the picture as shown (960 x 720) and the 320 x 200 indexed one, into the pictures folder;
# a second press writes a second pair beside the first.
shots=$XDG_PICTURES_DIR/runvq
xdotool key F12
sleep 0.3
screenshot "$work/win_after_f12.png"
xdotool key F12
wait_until 30 screenshots_at_least "$shots" 4 || true
# A wider window: 4:3 picture 933 x 700 in the middle, black bars at both sides. The program
# draws at the new size in its own time: until it has, the screenshot shows the old picture.
# The linear step shrinks 960 x 800 to 933 x 700, so block middles may blend a few per cent.
letterboxed() {
  screenshot "$work/wide.png"
  why="resized window is ${WIDTH}x${HEIGHT}"
  [ "${WIDTH}x${HEIGHT}" = 1200x700 ] || return 1
  convert "$work/wide.png" -crop 133x700+0+0 +repage "$work/bar_left.png"
  convert "$work/wide.png" -crop 133x700+1067+0 +repage "$work/bar_right.png"
  why="left bar of the letterbox is not black"
  [ "$(max_level "$work/bar_left.png")" -eq 0 ] || return 1
  why="right bar of the letterbox is not black"
  [ "$(max_level "$work/bar_right.png")" -eq 0 ] || return 1
  convert "$work/wide.png" -crop 933x700+133+0 +repage -sample '320x200!' "$work/wide_sampled.png"
  why="the letterboxed picture is not the recorded picture at 933 x 700 in the middle"
  matching_frame "$work/wide_sampled.png" 6% >/dev/null
}
xdotool windowmove --sync "$window" 40 30 2>/dev/null || xdotool windowmove "$window" 40 30
xdotool windowsize --sync "$window" 1200 700 2>/dev/null || xdotool windowsize "$window" 1200 700
wait_until 60 letterboxed || fail "$why"

# At 960 x 720 each source pixel is 3 columns and 3.6 rows: sampling every block's middle must
# give back the 320 x 200 picture exactly, colours expanded from 6 bits as the recorder does.
convert "$work/win.png" -sample '320x200!' "$work/sampled.png"
frame=$(matching_frame "$work/sampled.png" 0) ||
  fail "the window's picture matches none of the recorder's frames pixel for pixel"
step "the window shows recorded frame $frame"
# Three equal columns per pixel: nearest neighbour across, nothing smeared.
convert "$work/win.png" -sample '320x720!' -sample '960x720!' "$work/rebuilt.png"
compare -metric AE "$work/win.png" "$work/rebuilt.png" null: 2>/dev/null ||
  fail "some pixel is not 3 equal columns wide"

# The screenshots, looked at now that the timed part is over.
mapfile -t shown < <(find "$shots" -name 'runvq-*.png' ! -name '*-320x200.png' | sort)
[ "${#shown[@]}" -eq 2 ] || fail "two F12 presses left ${#shown[@]} screenshots in $shots, not 2"
[ "$(find "$shots" -name 'runvq-*-320x200.png' | wc -l)" -eq 2 ] ||
  fail "two F12 presses did not leave two 320 x 200 pictures"
shot=${shown[0]}
indexed=${shot%.png}-320x200.png
[ "$(identify -format '%wx%h' "$shot")" = 960x720 ] || fail "the screenshot is not 960 x 720 (4:3)"
[ "$(identify -format '%wx%h %[type]' "$indexed")" = "320x200 Palette" ] ||
  fail "the small screenshot is not a 320 x 200 indexed picture"
convert "$shot" -sample '320x200!' "$work/shot_sampled.png"
compare -metric AE "$work/shot_sampled.png" "$indexed" null: 2>/dev/null ||
  fail "the screenshot as shown and the indexed one are not the same frame"
matching_frame "$work/shot_sampled.png" 0 >/dev/null ||
  fail "the screenshot matches none of the recorder's frames pixel for pixel"
convert "$shot" -sample '320x720!' -sample '960x720!' "$work/shot_rebuilt.png"
compare -metric AE "$shot" "$work/shot_rebuilt.png" null: 2>/dev/null ||
  fail "the screenshot is not scaled as the window is"
# The window has moved on a few frames since: where those two recorded frames agree (and one
# source pixel around, which the linear step blends in), the screenshot is the window exactly.
shot_frame=$(matching_frame "$work/shot_sampled.png" 0)
convert "$work/win_after_f12.png" -sample '320x200!' "$work/later_sampled.png"
later_frame=$(matching_frame "$work/later_sampled.png" 0) ||
  fail "the window after F12 matches none of the recorder's frames"
compare -metric AE -fuzz 0 -highlight-color white -lowlight-color black -compose src \
  "$work/frames/$shot_frame.png" "$work/frames/$later_frame.png" "$work/moved.png" 2>/dev/null || true
convert "$work/moved.png" -morphology Dilate Square:1 -negate -sample '960x720!' "$work/same.png"
for f in shot win_after_f12; do
  src=$shot
  [ "$f" = shot ] || src=$work/$f.png
  convert "$src" "$work/same.png" -compose Multiply -composite "$work/${f}_masked.png"
done
compare -metric AE "$work/shot_masked.png" "$work/win_after_f12_masked.png" null: 2>/dev/null ||
  fail "the screenshot is not the window's picture"

# Keys: Down Down Enter opens Options; Left raises Stars by 10; Esc saves vq.cfg.
cfg_stars() { tr -d '\r' <"$game/vq.cfg" | awk 'NR == 1 { print $1 + 0 }'; }
cfg_stars_are() { [ "$(cfg_stars)" = "$1" ]; }
stars_before=$(cfg_stars)
stars_after=$((stars_before + 10))
[ "$stars_after" -lt 20 ] && stars_after=20
[ "$stars_after" -gt 200 ] && stars_after=200
xdotool key --delay 60 Down Down Return
sleep 1.2
xdotool key --delay 60 Left Escape
# The save comes once the menu has read the keys, after its frame has glided.
wait_until 30 cfg_stars_are "$stars_after" || true
stars_saved=$(cfg_stars)
[ "$stars_saved" = "$stars_after" ] ||
  fail "vq.cfg holds stars $stars_saved after Options, Left, Esc; expected $stars_after"
# Esc opens the Quit question and "y" (typed as text) confirms it; the keys wait while the
# frame glides.
xdotool key --delay 60 Escape y
expect_normal_end "quit by keys"
# The resize and the move are remembered.
grep -qx 'size = 1200x700' "$window_cfg" || fail "window.cfg does not hold the size 1200x700"
grep -qx "position = 40,30" "$window_cfg" || fail "window.cfg does not hold the position 40,30"
head -n 1 "$window_cfg" | grep -q '^#' || fail "window.cfg does not begin with a comment"

# --- Run 2: full screen keys stay with the window, then the window is closed --------------------
step "run 2: remembered window, Alt+Enter, F11, F12 without a pictures folder, closing"
# Without a window manager full screen cannot take effect; what shows is the request to one.
xev -root -event substructure >"$work/xev.txt" 2>&1 &
xev_pid=$!
XDG_PICTURES_DIR=$work/no-such-folder start_runvq
geometry
[ "${WIDTH}x${HEIGHT}+${X}+${Y}" = "1200x700+40+30" ] ||
  fail "the second run opened at ${WIDTH}x${HEIGHT}+${X}+${Y}, not where the first one ended"
sleep 0.5
xdotool key F12
screenshot_pair_in "$game" ||
  fail "without a pictures folder F12 wrote nothing into the files' folder"
wm_state_requests() { grep -c '(_NET_WM_STATE)' "$work/xev.txt" || true; }
wm_state_requests_above() { [ "$(wm_state_requests)" -gt "$1" ]; }
xdotool key alt+Return
wait_until 30 wm_state_requests_above 0 || fail "Alt+Enter asked for no full screen"
after_alt_enter=$(wm_state_requests)
xdotool key F11
wait_until 30 wm_state_requests_above "$after_alt_enter" ||
  fail "F11 asked for no change of full screen"
kill "$xev_pid" 2>/dev/null || true
# Had Enter reached the menu, "New  player" would have ended the program.
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "Alt+Enter reached the program"
cp "$game/vq.cfg" "$work/cfg_before"
"$close_window" "$window" || fail "could not ask the window to close"
expect_normal_end "window closed"
cmp -s "$game/vq.cfg" "$work/cfg_before" || fail "closing the window wrote vq.cfg"

# --- Run 3: SIGTERM -----------------------------------------------------------------------------
step "run 3: a damaged window.cfg, integer scaling for one run, SIGTERM"
cat >"$window_cfg" <<'CFG'
# edited by hand
size = 1200x700
size = huge
colour = blue
position 3,4
CFG
cp "$window_cfg" "$work/cfg_damaged"
start_runvq --scale integer --size 1000x850
geometry
[ "${WIDTH}x${HEIGHT}" = 1000x850 ] || fail "--size 1000x850 opened ${WIDTH}x${HEIGHT}"
for line in 3 4 5; do
  [ "$(grep -c "window.cfg: line $line: " "$work/err.txt")" -eq 1 ] ||
    fail "line $line of a damaged window.cfg is not reported exactly once"
done
# Blocks of 3 x 4 (the nearest whole shape to 4:3 that fits): 960 x 800 in the middle.
expect_blocks "$work/integer.png" integer-scaled 960x800+20+25 3x4
convert "$work/integer.png" -crop 1000x25+0+0 +repage "$work/integer_bar.png"
[ "$(max_level "$work/integer_bar.png")" -eq 0 ] || fail "the bar above the integer picture is not black"
kill -TERM "$app_pid"
expect_normal_end "SIGTERM"
cmp -s "$window_cfg" "$work/cfg_damaged" || fail "a run with only overrides rewrote window.cfg"

# --- Run 4: square pixels ------------------------------------------------------------------------
step "run 4: --aspect 1:1 --scale integer, a remembered place off every display"
printf 'size = 1200x700\nposition = 5000,5000\n' >"$window_cfg"
start_runvq --aspect 1:1 --scale integer --size 1000x700
geometry
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "a window remembered off every display opened at $X,$Y, not on the screen"
expect_blocks "$work/square.png" square-pixel 960x600+20+50 3x3
kill -TERM "$app_pid"
expect_normal_end "SIGTERM, square pixels"

# --- Run 5: a game controller --------------------------------------------------------------------
step "run 5: a virtual game controller"
# Plugged in once the menu shows, unplugged and plugged again; the D-pad and the stick move down
# to Options, A opens it, a held Left repeats (Stars up by more than one step, and by no more than
# one step a repeat time while the host may have seen it held), B saves and returns, B asks to
# quit and A, once the question is asked, answers "y". The keys wait in the keyboard buffer while
# the menu's frame glides, so only A's answer waits for the screen.
cp "$work/recorded/vq.cfg" "$game/vq.cfg"
stars_before=$(cfg_stars)
status=0
(cd "$game" && exec "${runvq_env[@]}" timeout 120 "$pad_run" wait:1500 attach wait:300 \
  press:down stick:y:32000 stick:y:0 press:a wait:1500 detach wait:200 attach \
  wait:300 hold:left:650 \
  wait:300 press:b wait:1200 press:b question press:a) >"$work/out.txt" 2>"$work/err.txt" ||
  status=$?
[ "$status" -eq 0 ] || fail "the controller run exited with $status"
printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
  fail "the controller's A at the Quit question did not end the program normally"
held_ms=$(sed -n 's/^virtual_pad_run: held left for \([0-9]*\) ms$/\1/p' "$work/err.txt")
[ -n "$held_ms" ] || fail "the controller run did not say how long Left was held"
stars_saved=$(cfg_stars)
# A held direction repeats every 100 ms after the first 400.
most=$((stars_before + 10 * (1 + held_ms / 100)))
[ "$stars_saved" -gt $((stars_before + 10)) ] && [ "$stars_saved" -le "$most" ] ||
  fail "vq.cfg holds stars $stars_saved after the controller's Left held $held_ms ms; it was $stars_before"

# --- Run 6: an error stop shows in the window -----------------------------------------------------
step "run 6: a damaged logo.gfx shows the error stop in the window"
# At the default size, and nothing on stderr but the stop's lines.
rm -f "$window_cfg"
printf '\xfd\0\0' >"$game/logo.gfx"
game_dir=$(cd "$game" && pwd -P)
expected_err=$(printf '\nSubscript out of range in module RUNVQ    at address XXXX:XXXX\nrunvq: logo.gfx in %s: damaged' "$game_dir")
band() {  # $1 first row, $2 last row: the brightest level in that band of the shot
  convert "$work/stop.png" -crop "${WIDTH}x$(($2 - $1 + 1))+0+$1" +repage \
    -format '%[fx:int(255*maxima)]' info:
}
# Wait until the window shows more than black: the stop presents once it has opened it.
wait_for_text() {
  wait_until 30 shows_light "$work/stop.png" || fail "$1: the window stayed black"
}
ends_with_stop() {  # $1: what ended the wait
  wait_for_end 300 "$1: runvq is still running"
  [ "$end_status" -eq 1 ] || fail "$1: exit status $end_status, not 1"
  [ "$(sed -E 's/address [0-9A-F]{4}:[0-9A-F]{4}/address XXXX:XXXX/' "$work/err.txt")" = "$expected_err" ] ||
    fail "$1: stderr is not the stop's line and the note"
  [ -s "$work/out.txt" ] && fail "$1: the stop wrote to stdout"
  return 0
}
start_runvq
wait_for_text "damaged logo.gfx"
geometry
[ "${WIDTH}x${HEIGHT}" = 960x720 ] || fail "the stop's window is ${WIDTH}x${HEIGHT}"
# 25 rows of 28.8 pixels: the message on row 1, the note naming the file and folder on row 2 (a
# player started from a desktop's menu sees no standard error), a blank row, the prompt on row 4,
# the rest black.
[ "$(band 0 25)" -eq 0 ] || fail "row 0 of the text screen is not blank"
[ "$(band 31 55)" -gt 100 ] || fail "no message on row 1 of the text screen"
[ "$(band 60 84)" -gt 100 ] || fail "no note on row 2 of the text screen"
[ "$(band 89 113)" -eq 0 ] || fail "row 3 of the text screen is not blank"
[ "$(band 118 142)" -gt 100 ] || fail "no prompt on row 4 of the text screen"
[ "$(band 147 719)" -eq 0 ] || fail "rows 5 to 24 of the text screen are not blank"
# Text mode's light grey on black: every pixel grey, none brighter than AAh.
convert "$work/stop.png" -colorspace HSL -channel G -separate +channel "$work/sat.png"
[ "$(max_level "$work/sat.png")" -le 2 ] || fail "the text screen is not grey on black"
[ "$(max_level "$work/stop.png")" -le 170 ] || fail "the text is brighter than light grey"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "the stop did not wait for a key"
xdotool key space
ends_with_stop "a key at the stop"

step "run 7: closing the window ends the stop's wait"
start_runvq
wait_for_text "damaged logo.gfx, closed"
"$close_window" "$window" || fail "could not ask the stop's window to close"
ends_with_stop "the stop's window closed"

step "run 8: New player closes the window, then the game runner from window.cfg starts"
cp "$work/recorded/logo.gfx" "$game/logo.gfx"
{
  printf 'MZ\x30\0\x01\0\0\0\x02\0\0\0\xff\xff\0\0'
  head -c 32 /dev/zero
} >"$game/vq.EXE"
# The runner looks for runvq's window as it starts, in the program's place.
cat >"$work/runner" <<EOF
#!/bin/sh
if xdotool search --onlyvisible --name '^runvq\$' >/dev/null 2>&1; then w=open; else w=closed; fi
printf '%s\\n' "\$w" "\$PWD" "\$@" >"$work/runner.txt"
exit 5
EOF
chmod +x "$work/runner"
mkdir -p "$(dirname "$window_cfg")"
printf "game_runner = '%s' {exe}\n" "$work/runner" >"$window_cfg"
start_runvq
sleep 0.5
xdotool key Return
wait_for_end 300 "New player: runvq is still running"
[ "$end_status" -eq 5 ] || fail "New player: exit status $end_status, not the runner's 5"
printf 'closed\n%s\n%s/vq.EXE\n' "$game_dir" "$game_dir" | cmp -s - "$work/runner.txt" ||
  fail "New player: the runner saw $(tr '\n' ' ' <"$work/runner.txt" 2>/dev/null)"
[ -s "$work/out.txt" ] && fail "New player: runvq wrote to stdout"
[ -s "$work/err.txt" ] && fail "New player: runvq wrote to stderr: $(cat "$work/err.txt")"

step "run 9: a Russian layout: the Y key's Cyrillic letter answers the Quit question"
command -v setxkbmap >/dev/null || fail "setxkbmap is not installed (scripts/setup.sh installs it)"
# The user switches to it while runvq runs, as a desktop with two layouts does.
start_runvq
sleep 0.5
setxkbmap -layout ru || fail "setxkbmap could not set the Russian layout"
sleep 0.3
# The Y key types a Cyrillic letter in this layout: the program gets the US key there, y.
xdotool key --delay 60 Escape
sleep 1
xdotool key Cyrillic_en
expect_normal_end "quit with the Russian layout"
setxkbmap -layout us
grep -qF "game_runner = '$work/runner' {exe}" "$window_cfg" ||
  fail "saving window.cfg lost its game_runner line"

step "passed"
