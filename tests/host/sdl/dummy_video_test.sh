#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq's SDL host under SDL's dummy video driver, which loads no window-system library: the
# menu runs its frames until SIGTERM, which ends it as the normal end does. Under the sanitizers
# this is where the host's own allocations are leak-checked, with nothing of the machine's
# window-system libraries in the report.
#
#   dummy_video_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=dummy_video_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-dummy-XXXXXX")
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill -KILL "$app_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# D-Bus, which SDL may start, keeps an allocation past its shut-down.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

mkdir "$work/game"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$work/game/"
(cd "$work/game" && SDL_VIDEODRIVER=dummy exec "$runvq") >"$work/out.txt" 2>"$work/err.txt" &
app_pid=$!
# Long enough for start-up, the fade-in and frames of the menu, even under the sanitizers.
sleep 2
kill -0 "$app_pid" 2>/dev/null || fail "runvq ended before SIGTERM"
kill -TERM "$app_pid"
wait_for_end 100 "runvq is still running 10 s after SIGTERM"
[ "$end_status" -eq 0 ] || fail "exit status $end_status, not 0"
printf 'SCREEN 0\nPROGRAM TERMINATED...\n' | cmp -s - "$work/out.txt" ||
  fail "stdout is not the two closing lines"
[ ! -s "$work/err.txt" ] || fail "runvq wrote to standard error"
echo "dummy_video_test: passed"
