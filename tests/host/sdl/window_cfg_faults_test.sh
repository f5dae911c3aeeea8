#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# runvq saving window.cfg (the window was resized) and reading user-dirs.dirs when the system
# refuses or something else stands in their place: a file size limit set by a shell, a full
# tmpfs, a read-only folder, a link, a chain of links, a dangling link, a file of mode 0600, a
# FIFO, /dev/zero and a folder. Each run ends as a normal end does (never by a signal), with a
# message where something was not saved, the old file as it was and no temporary file beside it.
#
#   window_cfg_faults_test.sh RUNVQ RUN_DIR
set -euo pipefail
test_name=window_cfg_faults_test
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_helpers.sh"

runvq=$(realpath "$1")
run_dir=$2

begin_desktop_test cfg-faults
chmod 755 "$work"
unset XDG_PICTURES_DIR
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || true; fi
  end_desktop
}
trap cleanup EXIT
folder=$XDG_CONFIG_HOME/runvq
cfg=$folder/window.cfg

window_sanitizer_options

need_tools Xvfb xdotool

game=$work/game
mkdir -p "$game" "$HOME"
cp "$run_dir/logo.gfx" "$run_dir/Pal1.Pal" "$run_dir/vq.cfg" "$game/"
chmod -R a+rwX "$game" "$HOME"

start_xvfb -screen 0 1280x1024x24

# A run whose window is resized, so that there is something to save, ended by SIGTERM. $1 is
# how it is started: direct, a shell line run before it, or nobody (root runs it as nobody).
resized_run() {
  local how=$1 window
  case $how in
    direct) (cd "$game" && exec "$runvq") >"$work/out.txt" 2>"$work/err.txt" & ;;
    nobody)
      if [ "$(id -u)" -eq 0 ]; then
        # A copy that nobody can reach, wherever the build is.
        install -m 755 "$runvq" "$work/runvq"
        (cd "$game" && exec setpriv --reuid=65534 --regid=65534 --clear-groups "$work/runvq") \
          >"$work/out.txt" 2>"$work/err.txt" &
      else
        (cd "$game" && exec "$runvq") >"$work/out.txt" 2>"$work/err.txt" &
      fi
      ;;
    # Its outputs through pipes, which no file size limit reaches: the limit is for window.cfg.
    *)
      (cd "$game" && exec sh -c "$how; exec \"\$0\"" "$runvq") > >(cat >"$work/out.txt") \
        2> >(cat >"$work/err.txt") &
      ;;
  esac
  app_pid=$!
  window=$(wait_for_window) ||
    fail "$case_name: no window appeared"
  xdotool windowsize --sync "$window" 1000 750 2>/dev/null || xdotool windowsize "$window" 1000 750
  sleep 0.5
  kill -TERM "$app_pid"
  wait_for_end 100 "$case_name: runvq is still running after SIGTERM"
  [ "$end_status" -eq 0 ] || fail "$case_name: exit status $end_status (128 + a signal if above 128)"
  sleep 0.2  # the pipes' readers
}

# Nothing but the expected names in the folder: no temporary file is left.
only_names() {  # $@: the names
  local have
  have=$(ls -A "$folder" | sort | tr '\n' ' ')
  [ "$have" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ] ||
    fail "$case_name: the folder holds '$have'"
}

said() {  # $1: part of the message on stderr
  grep -qF -- "$1" "$work/err.txt" || fail "$case_name: stderr does not say '$1'"
}

old='# mine
size = 800x600
'
fresh() {  # a config folder holding only window.cfg with the old text
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$folder"
  printf '%s' "$old" >"$cfg"
  chmod -R a+rwX "$XDG_CONFIG_HOME"
}

case_name="a file size limit set by the shell"
fresh
resized_run "ulimit -f 0"
said "window.cfg not saved: cannot write"
[ "$(cat "$cfg")" = "${old%$'\n'}" ] || fail "$case_name: window.cfg changed"
only_names window.cfg

case_name="a full tmpfs"
fresh
mkdir -p "$work/small"
if mount -t tmpfs -o size=4k tmpfs "$work/small" 2>/dev/null; then
  mounted=$work/small
  cp "$cfg" "$work/small/window.cfg"
  head -c 4096 /dev/zero >"$work/small/filler" 2>/dev/null || true
  rm -f "$cfg"
  ln -s "$work/small/window.cfg" "$cfg"
  resized_run direct
  said "No space left on device"
  [ "$(cat "$work/small/window.cfg")" = "${old%$'\n'}" ] || fail "$case_name: window.cfg changed"
  [ "$(ls -A "$work/small" | sort | tr '\n' ' ')" = "filler window.cfg " ] ||
    fail "$case_name: left $(ls -A "$work/small")"
  umount "$work/small"
  mounted=""
else
  echo "$test_name: skipped the full tmpfs: mounting one is not permitted here"
fi

case_name="a read-only folder"
fresh
chmod 555 "$folder"
resized_run nobody
said "window.cfg not saved: cannot write"
said "Permission denied"
chmod 755 "$folder"
[ "$(cat "$cfg")" = "${old%$'\n'}" ] || fail "$case_name: window.cfg changed"
only_names window.cfg

case_name="a link and a chain of links, to a file of mode 0600"
fresh
mkdir -p "$work/dotfiles"
mv "$cfg" "$work/dotfiles/window.cfg"
chmod 600 "$work/dotfiles/window.cfg"
ln -s "$work/dotfiles/window.cfg" "$work/dotfiles/link"
ln -s "$work/dotfiles/link" "$cfg"
resized_run direct
[ -L "$cfg" ] && [ -L "$work/dotfiles/link" ] || fail "$case_name: a link was replaced"
[ "$(stat -c %a "$work/dotfiles/window.cfg")" = 600 ] || fail "$case_name: the mode changed"
grep -qx 'size = 1000x750' "$work/dotfiles/window.cfg" || fail "$case_name: the size was not saved"
grep -qx '# mine' "$work/dotfiles/window.cfg" || fail "$case_name: the comment was lost"
[ ! -s "$work/err.txt" ] || fail "$case_name: something was said"
only_names window.cfg
[ "$(ls -A "$work/dotfiles" | sort | tr '\n' ' ')" = "link window.cfg " ] ||
  fail "$case_name: left $(ls -A "$work/dotfiles")"

# What stands in window.cfg's place is said once and left as it is.
for standin in "a dangling link" "a FIFO" "a link to /dev/zero" "a folder"; do
  case_name=$standin
  fresh
  rm -f "$cfg"
  case $standin in
    "a dangling link") ln -s "$work/nowhere" "$cfg" ;;
    "a FIFO") mkfifo "$cfg" ;;
    "a link to /dev/zero") ln -s /dev/zero "$cfg" ;;
    "a folder") mkdir "$cfg" ;;
  esac
  kind=$(stat -c %F "$cfg")
  resized_run direct
  [ "$(grep -c 'window.cfg' "$work/err.txt")" -eq 1 ] || fail "$case_name: not said exactly once"
  # A dangling link reads as no file, and is found out at the save.
  if [ "$standin" = "a dangling link" ]; then said "does not exist"; else said "is not remembered"; fi
  [ "$(stat -c %F "$cfg")" = "$kind" ] || fail "$case_name: it became a $(stat -c %F "$cfg")"
  only_names window.cfg
done

# user-dirs.dirs in the pictures folder's stead: F12 neither waits on it nor ends the program;
# the screenshot goes to the files' folder.
for standin in "a FIFO" "a link to /dev/zero" "a folder"; do
  case_name="user-dirs.dirs as $standin"
  fresh
  case $standin in
    "a FIFO") mkfifo "$XDG_CONFIG_HOME/user-dirs.dirs" ;;
    "a link to /dev/zero") ln -s /dev/zero "$XDG_CONFIG_HOME/user-dirs.dirs" ;;
    "a folder") mkdir "$XDG_CONFIG_HOME/user-dirs.dirs" ;;
  esac
  rm -f "$game"/runvq-*.png
  (cd "$game" && exec "$runvq") >"$work/out.txt" 2>"$work/err.txt" &
  app_pid=$!
  window=$(wait_for_window) ||
    fail "$case_name: no window appeared"
  sleep 0.5
  xdotool key --window "$window" F12
  screenshot_pair_in "$game" ||
    fail "$case_name: F12 wrote no screenshot into the files' folder"
  kill -TERM "$app_pid"
  wait_for_end 100 "$case_name: runvq is still running after SIGTERM"
  [ "$end_status" -eq 0 ] || fail "$case_name: exit status $end_status"
done
echo "$test_name: passed"
