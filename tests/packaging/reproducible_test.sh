#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package is reproducible: scripts/packaging/package.sh deb builds it a second time,
# in a folder of another name (the tree inside it named runvq-VERSION, as dpkg-source names it in
# the source package), with another umask, time zone, locale and clock than the first build's, and
# every file of the two, the binary packages and the source package, must be the same byte for
# byte; where they differ, diffoscope shows how.
#
#   reproducible_test.sh [DEB]
#
# DEB: the package of a first build by scripts/packaging/package.sh deb, made under the caller's
# conditions, the rest of its files beside it; without it the test makes the first build too.
# The second build does not run the tests (DEB_BUILD_OPTIONS=nocheck): it still configures and
# builds them, so its programs come out of the same configuration as the first's.
set -euo pipefail

cd "$(dirname "$0")/../.."
test_name=reproducible_test
work=$(mktemp -d "${TMPDIR:-/tmp}/runvq-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "$test_name: FAIL: $*" >&2; exit 1; }
step() { echo "$test_name: $*"; }
for tool in faketime diffoscope localedef; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

if [ $# -ge 1 ]; then
  first=$(realpath "$1")
else
  step "the first build, under the caller's conditions"
  first=$(scripts/packaging/package.sh deb | tail -n 1)
fi
[ -f "$first" ] || fail "no package $first"
first_dir=$(dirname "$first")

# Each condition unlike the first build's. dpkg-buildpackage sets its own umask (0022) for the
# build itself, so the umask reaches the tree's copy and what runs around the build. The locale is made here (an Estonian one, whose
# alphabet puts z between s and t, so an order taken from the locale shows), as the machine may
# have none but C; the zone is given as a rule, as the machine may have no zone files.
first_umask=$(umask)
umask_again=0077
[ "$first_umask" = 0077 ] && umask_again=0002
first_tz=${TZ:-}
tz_again='<+14>-14'
[ "$first_tz" = "$tz_again" ] && tz_again='<-12>+12'
first_locale=$(locale | sed -n 's/^LC_COLLATE="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p')
mkdir -p "$work/locale"
localedef -i et_EE -f UTF-8 "$work/locale/et_EE.UTF-8" 2>"$work/localedef.txt" ||
  { cat "$work/localedef.txt" >&2; fail "cannot make the et_EE.UTF-8 locale"; }
locale_again=et_EE.UTF-8
dir_again=build/deb-reproducible/another-folder
step "the first build: $first_dir, umask $first_umask, TZ '${first_tz}', LC_COLLATE ${first_locale:-C}, the clock"
step "the second build: $dir_again, umask $umask_again, TZ '$tz_again', LC_ALL $locale_again, the clock 397 days ahead, nocheck"
second=$(
  umask "$umask_again"
  TZ=$tz_again LOCPATH=$work/locale LC_ALL=$locale_again \
    DEB_BUILD_OPTIONS="nocheck${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
    NO_FAKE_STAT=1 faketime -f '+397d' scripts/packaging/package.sh deb "$dir_again" | tail -n 1
) || fail "the second build failed"
second_dir=$(dirname "$second")
[ "$second_dir" != "$first_dir" ] || fail "both builds in $first_dir"

step "comparing the two builds' packages"
compared=0
differ=0
for f in "$first_dir"/runvq_*.deb "$first_dir"/runvq-dbgsym_*.deb "$first_dir"/runvq_*.dsc \
  "$first_dir"/runvq_*.tar.xz; do
  [ -f "$f" ] || fail "the first build has no $(basename "$f")"
  name=$(basename "$f")
  [ -f "$second_dir/$name" ] || fail "the second build has no $name"
  compared=$((compared + 1))
  if cmp -s "$f" "$second_dir/$name"; then
    step "same: $name ($(stat -c %s "$f") bytes)"
  else
    differ=1
    echo "$test_name: DIFFERS: $name; diffoscope:" >&2
    diffoscope --no-progress --text - "$f" "$second_dir/$name" >&2 || true
  fi
done
[ "$compared" -ge 4 ] || fail "only $compared files compared"
[ "$differ" -eq 0 ] || fail "the two builds differ"
step "passed"
