#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# HACKING.md's naming rules over the project's own sources: clang-tidy's identifier naming check
# as .clang-tidy sets it, through a build's compile database (its generated sources left out).
#
#   scripts/ci/check_naming.sh [BUILD_DIR]   (default build/release, configured and built)
#
# Exits 1 naming each identifier that breaks a rule.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "${1:-$top/build/release}")
[ -f "$build/compile_commands.json" ] ||
  { echo "check_naming: no $build/compile_commands.json (configure a preset first)" >&2; exit 1; }
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) ||
  { echo "check_naming: run-clang-tidy is not installed (scripts/setup.sh)" >&2; exit 1; }
jobs=${RUNVQ_TIDY_JOBS:-$(nproc)}
# Every folder with tracked C++ in it, so that a folder the tree gains is checked at once; the
# build's generated sources lie outside them.
folders=$(git -C "$top" ls-files -- '*.cpp' '*.h' | sed -n 's|/.*||p' | sort -u | paste -sd '|')
[ -n "$folders" ] || { echo "check_naming: git lists no C++ sources under $top" >&2; exit 1; }
# A source's namespace is its folder's path with :: for / (host/sdl: host::sdl), so that a call
# shows where its code lives. Tests, benchmarks and fuzz targets keep namespaces of their own.
wrong=$(git -C "$top" ls-files -- '*.cpp' '*.h' ':!tests/' ':!bench/' ':!fuzz/' |
  while read -r file; do
    want=$(dirname "$file" | sed 's|/|::|g')
    grep -oE '^namespace [A-Za-z_:]+ \{' "$top/$file" | awk '{print $2}' |
      while read -r name; do [ "$name" = "$want" ] || echo "$file: namespace $name, not $want"; done
  done)
if [ -n "$wrong" ]; then
  echo "$wrong" >&2
  echo "check_naming: a namespace that is not its folder's" >&2
  exit 1
fi
out=$(mktemp "${TMPDIR:-/tmp}/check-naming-XXXXXX")
trap 'rm -f "$out"' EXIT
if "$tidy" -p "$build" -j "$jobs" -quiet "^$top/($folders)/" >"$out" 2>&1 &&
  ! grep -q 'readability-identifier-naming' "$out"; then
  echo "check_naming: every name follows HACKING.md's rules"
  exit 0
fi
grep -E 'error:|warning:' "$out" | sed "s|$top/||" | sort -u >&2 || cat "$out" >&2
echo "check_naming: names against HACKING.md's rules (or exempt them in .clang-tidy)" >&2
exit 1
