#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows packages in a fresh wine prefix, as a new user meets them: the unpacked zip's
# programs run from a folder of their own (so no DLL is missing) and make the per-user folder;
# the installer installs silently, the installed program runs, and the uninstaller removes it.
#   windows_package_test.sh ZIP SETUP.EXE
set -euo pipefail
zip=$(realpath "$1")
setup=$(realpath "$2")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_package_test
work=$(mktemp -d)
prefix=$work/wine
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"
step() { echo "$test_name: $*"; }
in_wine() { "$wine_run" "$prefix" "$@"; }

step "the zip holds the four programs, the bundled files, the texts and the licences"
mkdir -p "$work/un packed" "$work/elsewhere"
(cd "$work/un packed" && cmake -E tar xf "$zip")
unpacked=$(echo "$work/un packed"/runvq-*-windows-x64)
for f in runvq.exe runvq-record.exe gfxtool.exe paltool.exe logo.gfx Pal1.Pal vq.cfg README.txt \
  COPYING.txt licenses/SDL2.txt licenses/libpng.txt licenses/zlib.txt licenses/giflib.txt; do
  [ -s "$unpacked/$f" ] || fail "the zip has no $f"
done
# A Windows user reads there how New player finds its emulator and how game_runner names one.
for want in 'New player' 'DOSBox Staging' 'App Paths' 'game_runner = ' '--verbose'; do
  grep -qF -- "$want" "$unpacked/README.txt" || fail "README.txt does not mention '$want'"
done
for program in runvq runvq-record gfxtool paltool; do
  # The version resource's strings are UTF-16.
  strings -el "$unpacked/$program.exe" | grep -qx "$program.exe" ||
    fail "$program.exe carries no version resource"
done

step "the unpacked recorder runs in a fresh prefix and makes the per-user folder"
status=0
(cd "$work/elsewhere" && in_wine "$unpacked/runvq-record.exe" --frames 100 --key 3:esc --key 40:y \
  >"$work/out.txt" 2>"$work/err.txt") || status=$?
[ "$status" -eq 0 ] || fail "the unpacked recorder ended with $status"
grep -q "PROGRAM TERMINATED" "$work/out.txt" || fail "no closing lines from the unpacked recorder"
# Both folders as a Windows user writes them, with no slash.
grep -q "^runvq-record: made the files' folder [^/]*AppData\\\\Roaming\\\\runvq from [^/]*$" \
  "$work/err.txt" ||
  fail "the per-user folder was not made in %APPDATA%"
user_dir=$(echo "$prefix"/drive_c/users/*/AppData/Roaming/runvq)
cmp -s "$user_dir/vq.cfg" "$unpacked/vq.cfg" || fail "the per-user folder has no copy of vq.cfg"
for tool in gfxtool paltool; do
  in_wine "$unpacked/$tool.exe" --version >"$work/out.txt" 2>"$work/err.txt" ||
    fail "$tool --version failed"
done

step "the unpacked recorder run in its own folder uses the files beside it"
(cd "$unpacked" && in_wine ./runvq-record.exe --frames 5 --dump frames >"$work/out.txt" \
  2>"$work/err.txt") || fail "the recorder in the unpacked folder failed"
[ "$(ls "$unpacked/frames" | wc -l)" -eq 5 ] || fail "the recorder in the unpacked folder wrote no frames"

step "the installer installs silently for this user"
in_wine "$setup" /S >"$work/out.txt" 2>"$work/err.txt" || fail "the installer failed"
WINEPREFIX=$prefix wineserver -w
installed=$(echo "$prefix"/drive_c/users/*/AppData/Local/Programs/runvq)
link=$(echo "$prefix"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/runvq/runvq.lnk)
for f in runvq.exe runvq-record.exe gfxtool.exe paltool.exe logo.gfx uninstall.exe; do
  [ -s "$installed/$f" ] || fail "the installer put no $f in $installed"
done
[ -f "$link" ] || fail "no Start-menu entry"

step "the installed recorder runs"
(cd "$work/elsewhere" && in_wine "$installed/runvq-record.exe" --frames 100 --key 3:esc \
  --key 40:y >"$work/out.txt" 2>"$work/err.txt") || fail "the installed recorder failed"
grep -q "PROGRAM TERMINATED" "$work/out.txt" || fail "no closing lines from the installed recorder"

step "the uninstaller removes it, and leaves the user's own folder"
in_wine "$installed/uninstall.exe" /S >"$work/out.txt" 2>"$work/err.txt" ||
  fail "the uninstaller failed"
# It runs from a copy of itself in the temporary folder, after this call has returned.
WINEPREFIX=$prefix wineserver -w
for _ in $(seq 50); do
  [ -e "$installed" ] || break
  sleep 0.2
done
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$link" ] || fail "the uninstaller left the Start-menu entry"
[ -f "$user_dir/vq.cfg" ] || fail "the uninstaller removed the user's settings"
step "PASS"
