#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as a distribution's checks see it, and as installed: lintian with errors and
# warnings fatal, the hardening of every program, the control data, and the programs run from the
# unpacked tree (in /usr/games, they must find their bundled files at ../share/runvq).
#
#   package_test.sh DEB
set -euo pipefail

deb=$(realpath "$1")
test_name=package_test
work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/support/test_helpers.sh
source "$(dirname "$0")/../support/test_helpers.sh"
step() { echo "$test_name: $*"; }

step "lintian --fail-on error,warning (info tags shown)"
status=0
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.txt" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings"

step "control data"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "Section is not games"
[ "$(dpkg-deb -f "$deb" Recommends)" = dosbox ] || fail "Recommends is not dosbox"
dpkg-deb -f "$deb" Maintainer | grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer is no address"
# CMake joins a list's strings with ";": no description line may start with one.
dpkg-deb -f "$deb" Description | grep -q '^ *;' && fail "a description line starts with ';'"
dpkg-deb -f "$deb" Description | awk 'length > 80 { exit 1 }' || fail "a description line is over 80 columns"

step "the programs: in /usr/games, hardened"
dpkg-deb -x "$deb" "$work/root"
games=$work/root/usr/games
for p in runvq runvq-record gfxtool paltool; do
  [ -x "$games/$p" ] || fail "no /usr/games/$p"
done
[ -z "$(ls -A "$work/root/usr/bin" 2>/dev/null)" ] || fail "programs in /usr/bin"
# Debian 12's flags carry no control-flow protection, so hardening-check is not asked for it.
hardening-check --nocfprotection "$games"/* >"$work/out.txt" || { cat "$work/out.txt" >&2; fail "hardening"; }

step "the unpacked programs find their bundled files and run"
mkdir -p "$work/home" "$work/empty"
(cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" "$games/runvq-record" --frames 5) \
  2>"$work/err.txt" || fail "runvq-record from /usr/games failed"
grep -q "from $work/root/usr/share/runvq" "$work/err.txt" || fail "not seeded from usr/share/runvq"
cmp -s "$work/root/usr/share/runvq/logo.gfx" "$work/home/.local/share/runvq/logo.gfx" ||
  fail "logo.gfx not seeded"
for p in runvq runvq-record gfxtool paltool; do
  "$games/$p" --version >"$work/out.txt" 2>"$work/err.txt" || fail "$p --version"
done

step "the manuals open"
for page in "$work"/root/usr/share/man/man*/*.gz; do
  MANWIDTH=80 man --warnings -l "$page" >"$work/out.txt" 2>"$work/err.txt" || fail "man -l $page"
  [ -s "$work/err.txt" ] && fail "man -l $page warns"
  grep -q '^NAME' "$work/out.txt" || fail "$page shows no NAME"
done
step "passed"
