#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# New player in a real window on a desktop (Xvfb and openbox) with a DOS vq.EXE: the emulator
# found on PATH gets -fullscreen only when the menu was full screen as it handed over, whether it
# opened so or F11 took it there or back, and -exit always; --verbose names the one chosen and
# why. The emulator is a stand-in that records its arguments.
#
#   window_handover_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=window_handover_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2

begin_desktop_test handover
window_sanitizer_options

need_tools Xvfb openbox xdotool xprop

game=$work/game
mkdir -p "$game" "$HOME" "$work/bin"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$game/"
# The smallest whole DOS program by its header: enough for the choice, which reads only that.
{
  printf 'MZ\x30\0\x01\0\0\0\x02\0\0\0\xff\xff\0\0'
  head -c 32 /dev/zero
} >"$game/vq.EXE"
# The first of the family looked for: found before any emulator the machine has installed.
cat >"$work/bin/dosbox-staging" <<EOF
#!/bin/sh
printf '%s\\n' "\$@" >"$work/args.txt"
exit 5
EOF
chmod +x "$work/bin/dosbox-staging"

start_xvfb -screen 0 1280x1024x24
start_openbox

# One run: runvq with $1's options (words), the keys $2 (xdotool key names, or none) before
# Enter on New player; then the emulator's arguments must be $3... (one a line).
hand_over() {
  local options=$1 keys=$2
  shift 2
  rm -f "$work/args.txt"
  # shellcheck disable=SC2086  # the words are the options
  (cd "$game" && PATH="$work/bin:$PATH" exec "$runvq" --verbose $options) \
    >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(wait_for_window) || fail "$options: no window named runvq appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 0.5
  if [ -n "$keys" ]; then
    # shellcheck disable=SC2086  # the words are the keys
    xdotool key --delay 100 $keys
    # The window manager's answer to the change comes before New player.
    sleep 1
  fi
  xdotool key Return
  wait_for_end 300 "$options $keys: runvq is still running after New player"
  [ "$end_status" -eq 5 ] || fail "$options $keys: exit status $end_status, not the emulator's 5"
  printf '%s\n' "$@" | cmp -s - "$work/args.txt" ||
    fail "$options $keys: the emulator got: $(tr '\n' ' ' <"$work/args.txt" 2>/dev/null)"
  grep -qxF "runvq: game runner: dosbox-staging at $work/bin/dosbox-staging, the first of dosbox-staging, dosbox-x, dosbox on PATH" \
    "$work/err.txt" || fail "$options $keys: --verbose does not say which emulator and why"
  echo "$test_name: $options ${keys:+then $keys}: $(tr '\n' ' ' <"$work/args.txt")"
}

commands=(-exit -c "@mount c . >nul" -c @c: -c @vq.exe -c @exit)
hand_over --window "" "${commands[@]}"
hand_over --fullscreen "" -fullscreen "${commands[@]}"
hand_over --window F11 -fullscreen "${commands[@]}"
hand_over --fullscreen F11 "${commands[@]}"
echo "$test_name: PASS"
