#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed program: cmake --install into a scratch prefix, then, as a new user would, the
# recorder from an empty folder with a scratch HOME: the per-user folder made and seeded, a save
# landing there, a missing vq.cfg seeded again, the current-folder and --dir choices, a moved
# install; the desktop entry, the AppStream file (where their validators are installed) and the
# man pages.
#
#   install_test.sh BUILD_DIR [BINDIR]
#
# BINDIR: where the build installs the programs under the prefix (bin, or games in the Debian
# package's build).
set -euo pipefail

build=$(realpath "$1")
bindir=${2:-bin}
work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install_test: FAIL: $*" >&2
  [ -s "$work/err.txt" ] && { echo "--- stderr:" >&2; cat "$work/err.txt" >&2; }
  exit 1
}
step() { echo "install_test: $*"; }

step "installing into a scratch prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
prefix=$work/prefix
for f in "$bindir"/runvq-record "$bindir"/gfxtool "$bindir"/paltool share/runvq/logo.gfx \
  share/runvq/Pal1.Pal share/runvq/vq.cfg share/applications/runvq.desktop share/metainfo/org.runvq.runvq.metainfo.xml \
  share/man/man6/runvq.6.gz share/man/man1/runvq-record.1.gz share/man/man1/gfxtool.1.gz \
  share/man/man1/paltool.1.gz share/doc/runvq/copyright share/doc/runvq/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$build/bin/runvq" ] && { [ -x "$prefix/$bindir/runvq" ] || fail "runvq not installed"; }
for size in 48 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/runvq.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # PNG header: width and height as big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

home=$work/home
user_dir=$home/.local/share/runvq
empty=$work/empty
mkdir -p "$home" "$empty"
# The recorder as a new user starts it: from an empty folder, only HOME to go by.
record() {  # $1: folder to start in; the rest: arguments
  local from=$1
  shift
  (cd "$from" && env -u XDG_DATA_HOME HOME="$home" "$prefix/$bindir/runvq-record" "$@") \
    >"$work/out.txt" 2>"$work/err.txt"
}
stars_of() { tr -d '\r' <"$1" | awk 'NR == 1 { print $1 + 0 }'; }
# Down Down Enter opens Options, Left raises Stars by 10, Esc saves vq.cfg.
save_keys=(--key 50:down --key 51:down --key 52:enter --key 120:left --key 121:esc --frames 200)

step "first start: the per-user folder is made from the bundled files"
record "$empty" --frames 5 || fail "the first start failed"
grep -q "made the files' folder $user_dir" "$work/err.txt" || fail "the first start says nothing"
for f in logo.gfx Pal1.Pal vq.cfg; do
  cmp -s "$prefix/share/runvq/$f" "$user_dir/$f" || fail "$f was not seeded"
done
[ -z "$(ls -A "$empty")" ] || fail "the empty folder got files: $(ls -A "$empty")"

step "a save lands in the per-user folder"
record "$empty" "${save_keys[@]}" || fail "the save run failed"
[ "$(stars_of "$user_dir/vq.cfg")" = 110 ] || fail "the per-user vq.cfg holds $(stars_of "$user_dir/vq.cfg")"
[ -z "$(ls -A "$empty")" ] || fail "the save wrote into the current folder"
[ -s "$work/err.txt" ] && fail "a start with the folder in place wrote to stderr"

step "a missing vq.cfg is seeded again, with a line saying so"
rm "$user_dir/vq.cfg"
record "$empty" --frames 5 || fail "the start without vq.cfg failed"
grep -q "vq.cfg was missing in $user_dir" "$work/err.txt" || fail "no line about the missing vq.cfg"
cmp -s "$prefix/share/runvq/vq.cfg" "$user_dir/vq.cfg" || fail "vq.cfg not seeded again"

step "XDG_DATA_HOME, and neither it nor HOME"
(cd "$empty" && XDG_DATA_HOME="$work/xdg" "$prefix/$bindir/runvq-record" --frames 3) 2>"$work/err.txt" ||
  fail "start with XDG_DATA_HOME failed"
[ -f "$work/xdg/runvq/vq.cfg" ] || fail "XDG_DATA_HOME/runvq was not seeded"
status=0
(cd "$empty" && env -u HOME -u XDG_DATA_HOME "$prefix/$bindir/runvq-record" --frames 3) \
  2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "without HOME and XDG_DATA_HOME: exit $status, not 1"
grep -q 'neither XDG_DATA_HOME nor HOME' "$work/err.txt" || fail "no clear message without HOME"

step "the current folder, when it holds a start-up file, as the original"
modder=$work/modder
mkdir "$modder"
printf ' 20 \r\n 12 \r\n 10 \r\n 0 \r\n 240 \r\n' >"$modder/vq.cfg"
status=0
record "$modder" --frames 5 || status=$?
[ "$status" -eq 1 ] || fail "a folder with only vq.cfg: exit $status, not 1"
grep -q '^File not found in module RUNVQ    at address ' "$work/err.txt" ||
  fail "no error stop for the missing logo.gfx"
grep -qx "runvq-record: logo.gfx in $modder: no such file" "$work/err.txt" ||
  fail "the stop does not name logo.gfx and its folder"
cp "$prefix/share/runvq/logo.gfx" "$prefix/share/runvq/Pal1.Pal" "$modder/"
before=$(stars_of "$user_dir/vq.cfg")
record "$modder" "${save_keys[@]}" || fail "the run in the modder's folder failed"
[ "$(stars_of "$modder/vq.cfg")" = 30 ] || fail "the save did not land in the current folder"
[ "$(stars_of "$user_dir/vq.cfg")" = "$before" ] || fail "the per-user vq.cfg changed"

step "--dir, and outputs named from where the recorder started"
chosen=$work/chosen
mkdir "$chosen"
cp "$prefix"/share/runvq/* "$chosen/"
record "$modder" --dir ../chosen "${save_keys[@]}" --gif shot.gif || fail "the --dir run failed"
[ "$(stars_of "$chosen/vq.cfg")" = 110 ] || fail "the save did not land in the --dir folder"
[ "$(stars_of "$modder/vq.cfg")" = 30 ] || fail "--dir still wrote the current folder"
[ -s "$modder/shot.gif" ] || fail "--gif was not written beside where the recorder started"
status=0
record "$empty" --dir "$work/nowhere" || status=$?
[ "$status" -eq 1 ] || fail "--dir to a missing folder: exit $status, not 1"
grep -q "$work/nowhere" "$work/err.txt" || fail "--dir to a missing folder is not named"
if [ -x "$prefix/$bindir/runvq" ]; then
  (cd "$empty" && env -u XDG_DATA_HOME HOME="$home" "$prefix/$bindir/runvq" --help) >"$work/out.txt"
  grep -qx "files' folder: $user_dir (the per-user folder)" "$work/out.txt" ||
    fail "runvq --help does not name the per-user folder"
  (cd "$modder" && "$prefix/$bindir/runvq" --dir ../chosen --help) >"$work/out.txt"
  grep -qx "files' folder: $chosen (given by --dir)" "$work/out.txt" ||
    fail "runvq --help does not name the --dir folder"
fi

step "a moved install still finds its bundled files"
mv "$prefix" "$work/moved"
prefix=$work/moved
rm -rf "$home/.local"
record "$empty" --frames 3 || fail "the moved install failed"
grep -q "from $prefix/share/runvq" "$work/err.txt" || fail "the moved install seeded from elsewhere"
[ -f "$user_dir/logo.gfx" ] || fail "the moved install did not seed"

step "desktop entry, AppStream file, man pages, copyright file"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/runvq.desktop" || fail "desktop entry"
else
  echo "install_test: desktop-file-validate is not installed; desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  # Clean means no issue at all, not even a pedantic one (those alone do not fail validate).
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.runvq.runvq.metainfo.xml" \
    >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; fail "AppStream file"; }
  grep -q '^[EWIP]: ' "$work/out.txt" && { cat "$work/out.txt" >&2; fail "AppStream file: issues"; }
else
  echo "install_test: appstreamcli is not installed; AppStream file not validated"
fi
command -v man >/dev/null || fail "man is not installed (scripts/setup.sh installs man-db)"
for page in man6/runvq.6.gz man1/runvq-record.1.gz man1/gfxtool.1.gz man1/paltool.1.gz; do
  MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" >"$work/out.txt" 2>"$work/err.txt" ||
    fail "man -l $page"
  [ -s "$work/err.txt" ] && fail "man -l $page warns"
  for section in NAME SYNOPSIS KEYS FILES 'EXIT STATUS'; do
    grep -q "^$section" "$work/out.txt" || fail "$page has no $section"
  done
done
doc=$prefix/share/doc/runvq
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^#' "$doc/copyright" && fail "the copyright file kept its source's comment lines"
gzip -dc "$doc/changelog.gz" | head -n 1 | grep -q '^runvq ([0-9.]*) unstable; urgency=' ||
  fail "the changelog does not start with a Debian changelog entry"
step "passed"
