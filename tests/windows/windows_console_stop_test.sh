#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl+C in the console of the Windows recorder under wine, while it records on the real clock: it
# ends as Quit does, with status 0, the two closing lines, a whole GIF, no temporary file left and
# vq.cfg untouched. The console is a terminal of its own (wine's console for a program started from
# one), in which a helper starts the recorder and sends the event as the console does for the keys.
# Wine refuses Ctrl+Break and cannot close a console as Windows does, so those are not tested.
#   windows_console_stop_test.sh WINDOWS_BIN RUN_DIR WINEPREFIX CONSOLE_STOP.exe
set -euo pipefail
bin=$(realpath "$1")
run_dir=$(realpath "$2")
prefix=$(realpath -m "$3")
console_stop=$(realpath "$4")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_console_stop_test
work=$(mktemp -d)
# On every way out, also a signal's: the wine processes of the test's own prefix, which would
# keep its output open.
trap 'end_wine "$prefix"; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"

folder=$work/game
mkdir -p "$folder"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$folder"/
# Pressed once the tenth frame is dumped: the recording is under way.
command=$(printf '%q ' "$wine_run" "$prefix" "$console_stop" 'd\000010.bin' \
  "Z:$bin/runvq-record.exe" --realtime --frames 100000 --gif g.gif --dump d)
status=0
(cd "$folder" && script -qec "$command >'$work/out.txt' 2>'$work/err.txt'" /dev/null \
  </dev/null >"$work/terminal.txt") || status=$?
[ "$status" -eq 0 ] || fail "Ctrl+C: status $status, not 0 ($(cat "$work/err.txt"))"
printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
  fail "Ctrl+C: standard output is not the two closing lines: $(cat "$work/out.txt")"
[ "$(cd "$folder" && echo *)" = "Pal1.Pal d g.gif logo.gfx vq.cfg" ] ||
  fail "Ctrl+C: the folder holds $(cd "$folder" && echo *)"
[ "$(head -c 6 "$folder/g.gif")" = GIF89a ] &&
  [ "$(tail -c 1 "$folder/g.gif" | od -An -tx1)" = " 3b" ] || fail "Ctrl+C: the GIF is not whole"
cmp -s "$folder/vq.cfg" "$run_dir/vq.cfg" || fail "Ctrl+C: vq.cfg changed"
echo "$test_name: Ctrl+C ends the recording as Quit does ($(ls "$folder/d" | wc -l) frames)"
echo "$test_name: PASS"
