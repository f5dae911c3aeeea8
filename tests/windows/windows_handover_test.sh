#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# "New  player" with a DOS vq.EXE under wine: the game goes to the DOS PC emulator found on the
# Windows PATH by PATHEXT's extensions, else where the emulators' installers put them (Program
# Files, the user's Programs folder, App Paths), or to the configured game runner, with its
# arguments quoted so that a folder named with blanks, the command prompt's special characters
# and other scripts reaches it intact; the emulator's exit status is the menu's. Without one, the
# stop says how a Windows user gets one.
#   windows_handover_test.sh WINDOWS_BIN RUN_DIR WINEPREFIX FAKE_EMULATOR.exe
set -euo pipefail
bin=$(realpath "$1")
run_dir=$(realpath "$2")
prefix=$(realpath -m "$3")
emulator=$(realpath "$4")
wine_run=$(realpath "$(dirname "$0")/../../scripts/tools/wine_run.sh")
test_name=windows_handover_test
work=$(mktemp -d)
# On every way out, also a signal's: the wine processes of the test's own prefix, which would
# keep its output open.
trap 'end_wine "$prefix"; rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
# shellcheck source=tests/support/test_helpers.sh
. "$(dirname "$0")/../support/test_helpers.sh"

# A Windows path of a folder of this system, as wine names it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# No command interpreter runs on the way, so none of these characters means anything.
game=$work/"game files & 100%PATH%; it's ^ ü 日本"
mkdir -p "$game"
cp "$run_dir"/logo.gfx "$run_dir"/Pal1.Pal "$run_dir"/vq.cfg "$game"/
# A DOS program of one 64-byte page, 32 of them its header, and no newer header behind it.
{
  printf 'MZ\x40\0\x01\0\0\0\x02\0'
  head -c 54 /dev/zero
} >"$game/vq.EXE"
export RUNVQ_TEST_RECORD="Z:$work/record.txt"

# New player in the game's folder; the recorder's arguments follow. Sets status.
new_player() {
  rm -f "$work/record.txt"
  status=0
  (cd "$game" && "$wine_run" "$prefix" "$bin/runvq-record.exe" --frames 100 --key 3:enter "$@" \
    >"$work/out.txt" 2>"$work/err.txt") || status=$?
}
# The emulator's record: the folder it ran in, its program file and its arguments, one a line.
expect_record() {
  printf '%s\n' "$@" >"$work/expected.txt"
  [ -f "$work/record.txt" ] || fail "no emulator ran"
  diff "$work/expected.txt" "$work/record.txt" >&2 || fail "the emulator ran otherwise than expected"
}
dosbox_args=(-exit -c "@mount c . >nul" -c @c: -c @vq.exe -c @exit)

# The family on PATH. A batch file, a file with no extension and the files' folder's own emulator
# (PATH's "." entry) are passed over; the first folder named in other scripts with the emulator's
# name and one of PATHEXT's extensions, in any case, is taken, with PATHEXT's order between them.
first=$work/first
second=$work/"second ü 日本"
mkdir -p "$first" "$second"
printf '@echo off\r\necho batch >"%s"\r\n' "$(windows_path "$work/record.txt")" \
  >"$first/dosbox-staging.bat"
cp "$emulator" "$first/dosbox-x"
cp "$emulator" "$game/dosbox-staging.exe"
cp "$emulator" "$second/DOSBOX-X.EXE"
cp "$emulator" "$second/dosbox-x.com"
path_list="$(windows_path "$first");.;$(windows_path "$second")"
WINEPATH=$path_list new_player
[ "$status" -eq 5 ] || fail "after the hand-over the status is $status, not the emulator's 5"
[ ! -s "$work/out.txt" ] && [ ! -s "$work/err.txt" ] ||
  fail "the menu wrote something of its own around the emulator's run"
# Wine's PATHEXT starts .COM;.EXE.
expect_record "cwd=$(windows_path "$game")" "$(windows_path "$second")\\dosbox-x.com" dosbox-x \
  -fastlaunch "${dosbox_args[@]}"
echo "$test_name: the family on PATH: dosbox-x.com of the second folder, status 5"
# A PATHEXT without .COM (set as a Windows user would, in the command prompt).
rm "$game/dosbox-staging.exe"
status=0
(cd "$game" && WINEPATH=$path_list "$wine_run" "$prefix" cmd /c \
  "set PATHEXT=.BAT;.EXE&& $(windows_path "$bin")\\runvq-record.exe --frames 100 --key 3:enter" \
  >"$work/out.txt" 2>"$work/err.txt") || status=$?
[ "$status" -eq 5 ] || fail "with PATHEXT .BAT;.EXE the status is $status, not the emulator's 5"
expect_record "cwd=$(windows_path "$game")" "$(windows_path "$second")\\DOSBOX-X.EXE" dosbox-x \
  -fastlaunch "${dosbox_args[@]}"
echo "$test_name: PATHEXT .BAT;.EXE: DOSBOX-X.EXE, the batch file passed over"

# A configured runner whose path has blanks, given the folder and the game in words that need
# quoting on a Windows command line: blanks, a trailing backslash, quotes, an empty word.
runner=$work/"emu dir ü"/"my emu.exe"
mkdir -p "$(dirname "$runner")"
cp "$emulator" "$runner"
# {dir} and {exe} in the system's own spelling, backslashes and all: to a DOS program '/' starts
# a switch.
dir=$(windows_path "$game")
new_player --game-runner "\"$(windows_path "$runner")\" {dir} '{dir}\\' 'say \"hi\"' '' {exe}"
[ "$status" -eq 5 ] || fail "after the configured runner the status is $status, not its 5"
expect_record "cwd=$(windows_path "$game")" "$(windows_path "$runner")" "$(windows_path "$runner")" \
  "$dir" "$dir\\" 'say "hi"' "" "$dir\\vq.EXE"
echo "$test_name: the configured runner: each word as it was configured, status 5"
# The advice's own form: the program in quotes, backslashes and all, and nothing else.
new_player --game-runner "\"$(windows_path "$runner" | sed 's/\.exe$//')\""
[ "$status" -eq 5 ] || fail "after the runner named as the advice says the status is $status"
expect_record "cwd=$(windows_path "$game")" "$(windows_path "$runner")" \
  "$(windows_path "$runner" | sed 's/\.exe$//')" "${dosbox_args[@]}"
echo "$test_name: the runner named by its quoted path, .exe left off: the dosbox arguments"

# Installed where installers put them, none on PATH: the folders for programs first, the
# machine's Program Files before the user's Programs folder and each with the family in its
# order (DOSBox's folder named with its version: the newest), then the App Paths keys.
unix_path() { "$wine_run" "$prefix" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
program_files=$(unix_path 'C:\Program Files')
user_programs=$(unix_path "$("$wine_run" "$prefix" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\Programs")
[ -d "$program_files" ] && [ -n "$user_programs" ] || fail "no Program Files or LOCALAPPDATA in the prefix"
app_paths='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths'
# What a run that failed half way left in the test's prefix.
rm -rf "$program_files"/DOSBox* "$user_programs/DOSBox Staging"
"$wine_run" "$prefix" reg delete "$app_paths\\dosbox-x.exe" /f >/dev/null 2>&1 || true
mkdir -p "$program_files/DOSBox-0.74" "$program_files/DOSBox-0.74-3" \
  "$user_programs/DOSBox Staging" "$work/app paths"
cp "$emulator" "$program_files/DOSBox-0.74/DOSBox.exe"
cp "$emulator" "$program_files/DOSBox-0.74-3/DOSBox.exe"
cp "$emulator" "$user_programs/DOSBox Staging/dosbox.exe"
cp "$emulator" "$work/app paths/dosbox-x.exe"
"$wine_run" "$prefix" reg add "$app_paths\\dosbox-x.exe" /ve /d \
  "\"$(windows_path "$work/app paths")\\dosbox-x.exe\"" /f >/dev/null 2>&1 ||
  fail "could not write the App Paths key"
installed_case() {  # $1: what; $2: the emulator's path as found; $3...: its own switches
  local what=$1 found=$2
  shift 2
  WINEPATH='C:\windows' new_player --verbose
  [ "$status" -eq 5 ] || fail "$what: the status is $status, not the emulator's 5"
  expect_record "cwd=$(windows_path "$game")" "$found" "$found" "$@" "${dosbox_args[@]}"
  grep -qF "runvq-record: game runner: " "$work/err.txt" || fail "$what: --verbose says no runner"
  echo "$test_name: $what: $(grep -F 'runvq-record: game runner: ' "$work/err.txt")"
}
installed_case "Program Files, the newest DOSBox" 'C:\Program Files\DOSBox-0.74-3\DOSBox.exe' \
  -noconsole
grep -qF "in the folder for programs C:\\Program Files, where its installer puts it" \
  "$work/err.txt" || fail "--verbose does not say the Program Files folder"
rm -r "$program_files/DOSBox-0.74" "$program_files/DOSBox-0.74-3"
installed_case "the user's Programs folder" \
  "$("$wine_run" "$prefix" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')\\Programs\\DOSBox Staging\\dosbox.exe" \
  -noconsole
rm -r "$user_programs/DOSBox Staging"
installed_case "App Paths" "$(windows_path "$work/app paths")\\dosbox-x.exe" -fastlaunch
grep -qF "named by the App Paths key HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\dosbox-x.exe" \
  "$work/err.txt" || fail "--verbose does not name the App Paths key"
# PATH comes before them all.
mkdir -p "$program_files/DOSBox-0.74-3"
cp "$emulator" "$program_files/DOSBox-0.74-3/DOSBox.exe"
WINEPATH=$(windows_path "$second") new_player
expect_record "cwd=$(windows_path "$game")" "$(windows_path "$second")\\dosbox-x.com" dosbox-x \
  -fastlaunch "${dosbox_args[@]}"
echo "$test_name: PATH before the installed ones"
rm -r "$program_files/DOSBox-0.74-3"
"$wine_run" "$prefix" reg delete "$app_paths\\dosbox-x.exe" /f >/dev/null 2>&1 ||
  fail "could not remove the App Paths key"

# No emulator, or a configured one that is not there: the stop, the note and what to do.
note="runvq-record: vq.EXE in $(windows_path "$game"): a DOS program, which runs here only in a"
note+=" DOS PC emulator"
for case in \
  "|no DOS PC emulator found on PATH, in Program Files, in your Programs folder or by App Paths: install one (such as DOSBox) there, or set game_runner to its program in quotes, as \"C:\\DOSBox\\dosbox.exe\" (in %APPDATA%\\runvq\\window.cfg, or --game-runner CMD)" \
  "dosbox-nowhere {exe}|the game runner 'dosbox-nowhere' cannot be started: not found on PATH" \
  "\"C:\\no such\\emu.exe\" {exe}|the game runner 'C:\\no such\\emu.exe' cannot be started: No such file or directory" \
  "\"C:\\windows\" {exe}|the game runner 'C:\\windows' cannot be started: it is a folder, not a file"; do
  configured=${case%%|*}
  if [ -n "$configured" ]; then new_player --game-runner "$configured"; else new_player; fi
  [ "$status" -eq 1 ] || fail "without a runner ('$configured') the status is $status, not 1"
  [ ! -s "$work/out.txt" ] || fail "without a runner something went to standard output"
  grep -q '^Bad file mode in module RUNVQ ' "$work/err.txt" || fail "no Bad file mode stop"
  grep -qxF "$note" "$work/err.txt" || fail "the stop's note is not: $note"
  grep -qxF "runvq-record: ${case#*|}" "$work/err.txt" || fail "the advice is not: ${case#*|}"
  [ ! -f "$work/record.txt" ] || fail "an emulator ran although none should"
done
echo "$test_name: without a runner: the stop with the Windows advice"
echo "$test_name: PASS"
