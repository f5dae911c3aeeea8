# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# Sourced by the shell tests that run runvq. The test sets test_name (the prefix of its messages),
# work (its folder, where the program's out.txt and err.txt are kept) and app_pid (the run).

# Ends the test with a failure, showing what the program wrote so the reason is in the log.
fail() {
  local f
  echo "$test_name: FAIL: $*" >&2
  for f in "$work"/out.txt "$work"/err.txt "$work"/xvfb.txt; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; cat "$f" >&2; }
  done
  # Whether the private X server was still there, for a window that never came.
  if [ -n "${xvfb_pid:-}" ]; then
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "--- the X server ${DISPLAY:-} (pid $xvfb_pid) is running" >&2
    else
      echo "--- the X server ${DISPLAY:-} (pid $xvfb_pid) has ended" >&2
    fi
  fi
  exit 1
}

# Fails unless each of the commands $@ is installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
  done
}

# Runs the command $2... every tenth of a second until it succeeds, for at most $1 seconds;
# false when it never did. For what the program does in its own time (a frame drawn, a file
# saved): a machine slowed by load or the sanitizers takes longer, and the test waits for the
# outcome instead of guessing how long it takes.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# Ends every wine process of the prefix $1: its server, the desktop and the services it started,
# any program left running. They hold the test's output open, so that ctest would wait for them
# until its timeout. Only for a prefix of the test's own: the suite's programs run side by side in
# the shared one, and would end with it. Returns once the server is gone: a program started in
# the prefix while it is still going (the next run of the test) would meet it half ended.
end_wine() {
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  WINEPREFIX=$1 wineserver -w 2>/dev/null || true
}

# Waits up to $1 tenths of a second for runvq (app_pid) to end, failing with the message $2 when
# it does not; then reaps it and sets end_status to its exit status.
wait_for_end() {
  local _
  for _ in $(seq "$1"); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$2"
  end_status=0
  wait "$app_pid" || end_status=$?
  app_pid=""
}

# Under the sanitizers: D-Bus, which SDL starts, keeps an allocation past its shut-down, and with
# RUNVQ_WINDOW_LEAK_CHECK=off the window-system libraries' leaks are not checked (see
# window_test.sh). Needs work, the test's folder.
window_sanitizer_options() {
  printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  if [ "${RUNVQ_WINDOW_LEAK_CHECK:-on}" = off ]; then
    export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  fi
}

# Starts a private X server with these screen options; sets xvfb_pid and DISPLAY. -noreset: by
# default the server resets when its last client leaves, and a runvq that connects during the
# reset finds no display ("x11 not available"); a desktop's server never does that. None of its
# outputs is the test's: a server left running would keep ctest waiting on them.
start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 "$@" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.txt" 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
  export DISPLAY=":$(cat "$work/display")"
}

# The start of a test on a private X server: its scratch folder (work, named after $1), the ids
# that end_desktop ends, and a home and config folder of its own, never the user's.
begin_desktop_test() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-$1-XXXXXX")
  xvfb_pid=""
  wm_pid=""
  app_pid=""
  trap end_desktop EXIT
  export HOME=$work/home XDG_CONFIG_HOME=$work/config
  unset XDG_DATA_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# True when folder $1 holds at least $2 screenshots (runvq-*.png).
screenshots_at_least() { [ "$(find "$1" -name 'runvq-*.png' 2>/dev/null | wc -l)" -ge "$2" ]; }

# True once F12's two screenshots (the window's picture and the 320 x 200 one) are in folder $1,
# within 30 s, and no more than the two.
screenshot_pair_in() {
  wait_until 30 screenshots_at_least "$1" 2 || true
  [ "$(find "$1" -name 'runvq-*.png' | wc -l)" -eq 2 ]
}

# openbox on that server, as a desktop has a window manager; sets wm_pid once it has taken over.
start_openbox() {
  openbox >"$work/openbox.txt" 2>&1 &
  wm_pid=$!
  local _
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$work/openbox.txt")"
}

# The cleanup of a test on a private X server, for `trap end_desktop EXIT`: ends runvq (app_pid),
# the window manager (wm_pid) and the X server (xvfb_pid), and removes the test's folder unless
# KEEP_WORK is set.
end_desktop() {
  if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then kill -KILL "$app_pid" || true; fi
  if [ -n "${wm_pid:-}" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

# Prints the id of the visible window of the runvq started (app_pid, not one still closing) once
# there is one, within 60 s; fails when runvq ends first or none appears. $@: more xdotool search
# options, such as --screen 1. A search that fails on its own (the server busy) is tried again.
wait_for_window() {
  local _ found
  for _ in $(seq 600); do
    found=$(xdotool search --all --onlyvisible --pid "$app_pid" "$@" --name '^runvq$' 2>/dev/null |
      head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
