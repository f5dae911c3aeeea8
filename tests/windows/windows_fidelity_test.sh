#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows recorder under wine against the native one: for each key script, the same exit
# status, console lines, messages, dumps and saved vq.cfg bytes; saves that the system refuses
# say the same; and a files' folder named in Cyrillic and Japanese works.
# Then the hand-over, which Windows does its own way: a Windows vq.EXE is started, waited for, and
# its exit status is the menu's.
#   windows_fidelity_test.sh NATIVE_BIN WINDOWS_BIN RUN_DIR WINEPREFIX FAKE_GAME.exe
set -euo pipefail
native_bin=$(realpath "$1")
windows_bin=$(realpath "$2")
native=$native_bin/runvq-record
windows=$windows_bin/runvq-record.exe
run_dir=$(realpath "$3")
prefix=$(realpath -m "$4")
fake_game=$(realpath "$5")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_fidelity_test
work=$(mktemp -d)
# On every way out, also a signal's: the wine processes of the test's own prefix, which would
# keep its output open.
trap 'end_wine "$prefix"; chmod -R u+w "$work"; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"

[ -x "$native" ] || fail "no native recorder at $native (build the release preset first)"

# One run of each recorder in a copy of the bundled files; $1 names the case, the rest are the
# recorder's arguments. prepare (if set) runs in each copy first.
run_both() {
  local name=$1 side folder status
  shift
  for side in native windows; do
    folder=$work/$name/$side
    mkdir -p "$folder"
    cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$folder"/
    (cd "$folder" && eval "${prepare:-true}")
    status=0
    if [ $side = native ]; then
      (cd "$folder" && "$native" "$@" --dump dump >out.txt 2>err.txt) || status=$?
    else
      (cd "$folder" && "$wine_run" "$prefix" "$windows" "$@" --dump dump >out.txt 2>err.txt) ||
        status=$?
    fi
    echo "$status" >"$folder/status"
    # The folder named in a message is each side's own: Z:\ and backslashes under wine, as a
    # Windows user writes it. The native side's separators below it are turned to backslashes, so
    # that a Windows message that keeps a slash anywhere in such a path still differs.
    if [ $side = native ]; then
      sed -i -e "s|$folder|FOLDER|g" -e ':a' -e 's|\(FOLDER[^ :/]*\)/|\1\\|' -e 'ta' \
        "$folder/err.txt"
    else
      sed -i -e "s|Z:${folder//\//\\\\}|FOLDER|g" "$folder/err.txt"
    fi
    chmod -R u+w "$folder"
  done
  if ! diff -r "$work/$name/native" "$work/$name/windows" >"$work/$name.diff"; then
    head -n 20 "$work/$name.diff" >&2
    fail "$name: the Windows recorder differs from the native one"
  fi
  echo "$test_name: $name: identical ($(cat "$work/$name/native/status"), $(ls "$work/$name/native/dump" | wc -l) frames)"
}

# The menu's screens, as the e2e tests drive them.
run_both start --frames 5
run_both menu-moves --frames 60 --key 3:down --key 4:down --key 5:enter --key 10:down --key 11:down
run_both quit-yes --frames 200 --key 3:esc --key 60:y
run_both quit-keys --frames 80 --key 3:esc --key 60:Y --key 61:N --key 62:esc
options=(--frames 120 --key 3:up --key 4:up --key 5:up --key 6:enter --key 20:left --key 30:down
  --key 31:right --key 50:esc)
run_both options-save "${options[@]}"
about=(--frames 260 --key 3:up --key 4:up --key 5:enter --key 50:up)
for i in $(seq 0 99); do about+=(--key "$((52 + i)):down"); done
run_both about-scroll "${about[@]}"
# "New  player" with no game there: the error stop and its note.
run_both new-player-missing --frames 100 --key 3:enter
# Damaged and missing start-up files.
prepare="rm logo.gfx" run_both no-logo --frames 10
prepare="printf '1,2\r\n' >vq.cfg" run_both short-settings --frames 10
# A save over a read-only vq.cfg is refused, and the file stays as it was.
prepare="chmod a-w vq.cfg" run_both read-only-settings "${options[@]}"
grep -q "Permission denied" "$work/read-only-settings/windows/err.txt" ||
  fail "a save over a read-only vq.cfg is not refused as Permission denied"

# A files' folder and a dump folder named in other scripts.
folder=$work/"Папка 日本語"
mkdir -p "$folder"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$folder"/
(cd "$work" && "$wine_run" "$prefix" "$windows" --dir "$folder" "${options[@]}" --dump "кадры" \
  >out.txt 2>err.txt) ||
  fail "the recorder failed in a folder named in Cyrillic and Japanese"
cmp -s "$folder/vq.cfg" "$work/options-save/native/vq.cfg" ||
  fail "the save in the Cyrillic and Japanese folder differs from the native one"
[ "$(ls "$work/кадры" | wc -l)" -eq 120 ] || fail "the frames in a Cyrillic folder are not all there"
echo "$test_name: a folder named in Cyrillic and Japanese: saved and dumped as natively"
# The sprite sheet tool: the bundled sheet unpacked into a Cyrillic folder gives the native PNGs.
mkdir -p "$work/tool"
(cd "$work/tool" && "$native_bin/gfxtool" unpack "$run_dir/logo.gfx" native --palette "$run_dir/Pal1.Pal" &&
  "$wine_run" "$prefix" "$windows_bin/gfxtool.exe" unpack "$run_dir/logo.gfx" "спрайты" \
    --palette "$run_dir/Pal1.Pal") >"$work/out.txt" 2>"$work/err.txt" || fail "gfxtool unpack failed"
diff -r "$work/tool/native" "$work/tool/спрайты" >/dev/null ||
  fail "gfxtool.exe's PNGs differ from the native gfxtool's"
echo "$test_name: gfxtool.exe unpacks the sheet into a Cyrillic folder as the native gfxtool does"

# "New  player" with a Windows game as vq.EXE.
folder=$work/handover
mkdir -p "$folder"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$folder"/
cp "$fake_game" "$folder/vq.EXE"
status=0
(cd "$folder" && "$wine_run" "$prefix" "$windows" --frames 100 --key 3:enter >out.txt 2>err.txt) ||
  status=$?
[ "$status" -eq 7 ] || fail "after the hand-over the status is $status, not the game's 7"
grep -q "^the game ran with 0 argument(s)" "$folder/out.txt" ||
  fail "the game's output did not reach the menu's standard output: $(cat "$folder/out.txt")"
echo "$test_name: the hand-over started the Windows game, waited, and ended with its status"
echo "$test_name: PASS"
