#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Refusals that only an ordinary user meets, and a full or write-protected disk, each met by the
# Windows recorder under wine and by the native one, run as the same unprivileged user: the same
# exit status, console lines, messages and files left behind. Root writes through permissions,
# so under root the runs are the user nobody's, with a wine prefix of that user's own.
#   windows_user_faults_test.sh NATIVE_BIN WINDOWS_BIN RUN_DIR
set -euo pipefail
native_bin=$(realpath "$1")
windows_bin=$(realpath "$2")
run_dir=$(realpath "$3")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_user_faults_test
skipped=77
mounts=()
work=$(mktemp -d)
chmod 755 "$work"
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"

[ -x "$native_bin/runvq-record" ] ||
  fail "no native recorder at $native_bin (build the release preset first)"

if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  id "$user" >/dev/null 2>&1 || { echo "$test_name: SKIP: there is no user $user"; exit $skipped; }
  uid=$(id -u "$user")
  gid=$(id -g "$user")
  as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"; }
else
  user=$(id -un)
  uid=$(id -u)
  gid=$(id -g)
  as_user() { "$@"; }
fi
# The user's own home, data folder (where the native programs make their per-user folder) and
# wine prefix; wine refuses a prefix that another user owns.
home=$work/home
mkdir -p "$home/data"
chown "$uid:$gid" "$home" "$home/data"
run_as_user() {
  as_user env -i PATH="$PATH" HOME="$home" XDG_DATA_HOME="$home/data" USER="$user" \
    LOGNAME="$user" TZ=UTC "$@"
}
as_user true 2>/dev/null || { echo "$test_name: SKIP: cannot run as $user here"; exit $skipped; }

cleanup() {
  local m
  run_as_user env WINEPREFIX="$home/wine" wineserver -k 2>/dev/null || true
  run_as_user env WINEPREFIX="$home/wine" wineserver -w 2>/dev/null || true
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
  chmod -R u+w "$work" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# The programs where the user can read them (the build may be under a home it cannot enter): the
# native recorder with its bundled files, the Windows one with what sits beside it.
mkdir -p "$work/native/bin" "$work/native/share" "$work/windows"
cp "$native_bin/runvq-record" "$work/native/bin/"
cp -r "$native_bin/../share/runvq" "$work/native/share/"
cp "$windows_bin/runvq-record.exe" "$work/windows/"
for f in "$windows_bin"/*.dll; do
  if [ -e "$f" ]; then cp "$f" "$work/windows/"; fi
done
chmod -R a+rX "$work/native" "$work/windows"
native=$work/native/bin/runvq-record
windows=$work/windows/runvq-record.exe

# The user makes its prefix once, before the runs.
run_as_user "$wine_run" "$home/wine" cmd /c exit >"$work/prefix.txt" 2>&1 ||
  fail "wine could not make a prefix for $user: $(cat "$work/prefix.txt")"
# %APPDATA%, where the Windows programs make theirs.
roaming=$home/wine/drive_c/users/$user/AppData/Roaming
[ -d "$roaming" ] || fail "the wine prefix has no $roaming"

# Down thrice to Options, changes, then Esc: the save.
save=(--frames 120 --key 3:up --key 4:up --key 5:up --key 6:enter --key 20:left --key 30:down
  --key 31:right --key 50:esc)

# A memory file system of 64 KiB on the current folder, the user's, entered; for the run to fill
# or to find write-protected.
mount_small_disk() {
  mount -t tmpfs -o "size=64k,mode=0755,uid=$uid,gid=$gid" tmpfs "$PWD" 2>/dev/null || return 1
  mounts+=("$PWD")
  cd "$PWD"
}

# Writes into the file system at the current folder until not one more byte fits.
fill_up() {
  cat /dev/zero >filler 2>/dev/null || true
  [ "$(df --output=avail -B1 . | tail -n 1)" -eq 0 ] || fail "the memory file system did not fill"
}

# Each case: its name, then the recorder's arguments. make puts the fault in place in the case's
# folder, which the user owns (as root: a mount is root's to make); when it fails, why says what
# this machine does not allow and the case is skipped. expect is the message natively. The output
# and the listing of what the runs left are kept beside the folder, which may be full or
# read-only. With drive set (r:), the Windows side's folder is that drive of its own, as a USB
# stick or a network share is: wine starts the program in the drive that holds its folder.
run_both() {
  local name=$1 side folder result status letter
  shift
  # "wine" is as long as "native" less the "Z:" wine puts before it, so that a message cut to its
  # longest names the same folder at the same length.
  for side in native wine; do
    folder=$work/cases/$name/$side
    result=$work/results/$name/$side
    mkdir -p "$folder" "$result"
    chown "$uid:$gid" "$folder"
    # In this shell, not a subshell: the mounts are remembered for the cleanup.
    cd "$folder"
    if ! eval "${make:-true}"; then
      cd "$work"
      echo "$test_name: $name: SKIP: ${why:-the fault cannot be made here}"
      return 0
    fi
    cd "$work"
    status=0
    if [ $side = native ]; then
      (cd "$folder" && run_as_user "$native" "$@" >"$result/out.txt" 2>"$result/err.txt") ||
        status=$?
    else
      if [ -n "${drive:-}" ]; then ln -sfn "$folder" "$home/wine/dosdevices/$drive"; fi
      (cd "$folder" && run_as_user "$wine_run" "$home/wine" "$windows" "$@" \
        >"$result/out.txt" 2>"$result/err.txt") || status=$?
      if [ -n "${drive:-}" ]; then rm -f "$home/wine/dosdevices/$drive"; fi
    fi
    echo "$status" >"$result/status"
    # The folders named in a message are each side's own, spelt with backslashes under wine, as a
    # Windows user writes them. The native side's separators below them are turned to
    # backslashes, so that a Windows message that keeps a slash anywhere in such a path still
    # differs.
    if [ $side = native ]; then
      sed -i -e "s|$folder|FOLDER|g" -e "s|$home/data|USERDATA|g" \
        -e ':a' -e 's#\(\(FOLDER\|USERDATA\)[^ :/]*\)/#\1\\#' -e 'ta' "$result/err.txt"
    elif [ -n "${drive:-}" ]; then
      # The drive's root is the folder: "R:\" alone, or "R:\" before a name in it.
      letter=${drive%:}
      sed -i -e "s|${letter^^}:\\\\\([^ :]\)|FOLDER\\\\\1|g" -e "s|${letter^^}:\\\\|FOLDER|g" \
        "$result/err.txt"
    else
      sed -i -e "s|Z:${folder//\//\\\\}|FOLDER|g" \
        -e "s|C:\\\\users\\\\$user\\\\AppData\\\\Roaming|USERDATA|g" "$result/err.txt"
    fi
    # What is left: every name, a file's mode and size, and the bytes of every file. A folder's
    # mode is not compared: Windows has none, and wine gives a new folder the umask's.
    (cd "$folder" && find . -mindepth 1 \( -type d -printf '%P folder\n' \) \
      -o -printf '%P %M %s\n' | LC_ALL=C sort >"$result/left.txt")
    (cd "$folder" && find . -type f -readable ! -name filler -exec md5sum {} + |
      LC_ALL=C sort -k 2 >"$result/bytes.txt")
  done
  if ! diff -r "$work/results/$name/native" "$work/results/$name/wine" >"$work/$name.diff"; then
    cat "$work/$name.diff" >&2
    fail "$name: the Windows recorder differs from the native one"
  fi
  if [ -n "${expect:-}" ] && ! grep -Eq "$expect" "$work/results/$name/native/err.txt"; then
    fail "$name: the refusal is not \"$expect\": $(cat "$work/results/$name/native/err.txt")"
  fi
  if [ -f "$work/cases/$name/native/vq.cfg" ] && [ -r "$work/cases/$name/native/vq.cfg" ] &&
    ! cmp -s "$work/cases/$name/native/vq.cfg" "$run_dir/vq.cfg"; then
    fail "$name: the refused run changed vq.cfg"
  fi
  echo "$test_name: $name: the same ($(cat "$work/results/$name/native/status"): $(tail -n 1 \
    "$work/results/$name/native/err.txt"))"
}

files() {
  cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg .
  chown "$uid:$gid" logo.gfx Pal1.Pal vq.cfg
}

stop_denied="^Permission denied in module"
# The saves.
make="files; chmod 555 ." expect=$stop_denied run_both read-only-folder "${save[@]}"
make="files; chmod 444 vq.cfg" expect=$stop_denied run_both read-only-settings "${save[@]}"
# Root's vq.cfg (mode 644) in the user's folder: a rename could replace it, but it is not the
# user's to change.
why="only root can give a file to another user" \
  make="[ \"\$(id -u)\" -eq 0 ] && files && chown 0:0 vq.cfg" expect=$stop_denied \
  run_both others-settings "${save[@]}"
why="mounting a memory file system is not permitted here" \
  make="mount_small_disk && files && fill_up" expect="^Disk full in module" \
  run_both full-disk "${save[@]}"
why="mounting a memory file system is not permitted here" drive=r: \
  make="mount_small_disk && files && fill_up" expect="^Disk full in module" \
  run_both full-drive "${save[@]}"
why="mounting a read-only file system is not permitted here" \
  make="mount_small_disk && files && mount -o remount,ro \"\$PWD\" 2>/dev/null" \
  expect=$stop_denied run_both write-protected-disk "${save[@]}"
# A folder where vq.cfg should be: start-up cannot read it.
make="files; rm vq.cfg; mkdir vq.cfg; chown $uid:$gid vq.cfg" expect=$stop_denied \
  run_both settings-folder --frames 5
# No start-up files here, and a per-user folder that cannot be made: the user's data folder
# (%APPDATA% on Windows) is read-only.
make="chmod 555 \"\$home/data\" \"\$roaming\"" \
  expect="cannot make the folder USERDATA\\\\runvq: Permission denied$" \
  run_both read-only-data-folder --frames 3
chmod 755 "$home/data" "$roaming"
# Start-up files the user may not read.
make="files; chmod 000 vq.cfg" expect=$stop_denied run_both unreadable-settings --frames 5
make="files; chmod 000 logo.gfx" expect=$stop_denied run_both unreadable-sheet --frames 5
# The frames: into a folder the user may not write or make, and onto a full disk.
make="files; mkdir frames; chown $uid:$gid frames; chmod 555 frames" expect="Permission denied$" \
  run_both read-only-dump-folder --frames 3 --dump frames
make="files; chmod 555 ." expect="Permission denied$" \
  run_both dump-folder-in-read-only-folder --frames 3 --dump frames
why="mounting a memory file system is not permitted here" \
  make="mount_small_disk && files && fill_up" expect="No space left on device$" \
  run_both full-disk-dump --frames 3 --dump frames
why="mounting a memory file system is not permitted here" drive=r: \
  make="mount_small_disk && files && mkdir out && chown $uid:$gid out && fill_up" \
  expect="No space left on device$" run_both full-drive-gif --frames 3 --gif out/g.gif
# Names the system refuses, whoever the user: through a file as if it were a folder, and longer
# than a file system takes.
make="files; touch film; chown $uid:$gid film" expect="a part of the path is not a folder$" \
  run_both gif-through-file --frames 3 --gif film/g.gif
make="files; touch film; chown $uid:$gid film" expect="a part of the path is not a folder$" \
  run_both dump-through-file --frames 3 --dump film/frames
long=$(printf '%0300d' 0)
make="files" expect="File name too long$" run_both overlong-gif-name --frames 3 --gif "$long.gif"
make="files" expect="File name too long$" run_both overlong-dump-folder --frames 3 --dump "$long"
echo "$test_name: PASS"
