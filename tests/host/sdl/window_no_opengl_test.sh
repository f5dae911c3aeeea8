#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# On a system without a GPU, runvq's window draws with the CPU's scaler and never loads OpenGL:
# the running window's memory maps hold no OpenGL, GLX or EGL library, no Mesa driver and no
# LLVM, and --verbose says why no renderer was tried. Where the machine has a GPU device, the
# same holds with LIBGL_ALWAYS_SOFTWARE=1, which rules the GPU out as its absence does.
#
#   window_no_opengl_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=window_no_opengl_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2
begin_desktop_test noopengl
unset SDL_RENDER_DRIVER LIBGL_ALWAYS_SOFTWARE
window_sanitizer_options

need_tools Xvfb xdotool
game=$work/game
mkdir -p "$game" "$HOME"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$game/"

start_xvfb -screen 0 1280x1024x24

gpu=""
if compgen -G '/dev/dri/renderD*' >/dev/null || [ -e /dev/nvidiactl ]; then gpu=yes; fi
# With a GPU device the plain run may rightly load OpenGL; the variable rules the GPU out.
settings=()
[ -n "$gpu" ] && settings=("LIBGL_ALWAYS_SOFTWARE=1")
with=${settings[*]:+ with ${settings[*]}}

(cd "$game" && exec env "${settings[@]}" "$runvq" --verbose --size 960x720) >"$work/out.txt" \
  2>"$work/err.txt" &
app_pid=$!
wait_for_window >/dev/null || fail "no window named runvq appeared$with"
# Frames are presented by then: the window is mapped after its first picture is drawn, and a
# few retraces more show the drawing has gone on with the libraries as they are.
wait_until 20 grep -q 'drawing: ' "$work/err.txt" || fail "--verbose names no drawing"
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "runvq ended early"
loaded=$(awk '{ print $6 }' "/proc/$app_pid/maps" | sort -u |
  grep -E '/lib(GL|GLX|GLX_[^/]*|EGL[^/]*|OpenGL|GLESv[^/]*|glapi|gallium[^/]*|LLVM[^/]*)\.so|/dri/[^/]*_dri\.so' ||
  true)
[ -z "$loaded" ] || fail "OpenGL loaded without a GPU$with: $loaded"
grep -q "drawing: the CPU's scaler: .*so no renderer is tried" "$work/err.txt" ||
  fail "--verbose does not say why no renderer was tried"
kill -TERM "$app_pid"
wait_for_end 100 "runvq did not end on SIGTERM"
[ "$end_status" -eq 0 ] || fail "runvq exited with $end_status on SIGTERM"
echo "$test_name: ok${gpu:+ (a GPU device: checked with LIBGL_ALWAYS_SOFTWARE=1)}"
