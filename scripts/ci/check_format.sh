#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a tracked C++ source is not as clang-format writes it with the repository's
# .clang-format, naming each such file; `clang-format -i FILE` fixes one. Reformatting goes in a
# commit of its own, so a change's diff shows only what it changes.
set -euo pipefail
cd "$(dirname "$0")/../.."
# The list first, so that a missing git fails the check instead of checking nothing.
sources=$(git ls-files -- '*.cpp' '*.h')
[ -n "$sources" ] || { echo "check_format: git lists no C++ sources" >&2; exit 1; }
status=0
while IFS= read -r f; do
  if ! clang-format --dry-run --Werror -- "$f" 2>/dev/null; then
    echo "check_format: $f is not clang-formatted (clang-format -i $f)" >&2
    status=1
  fi
done <<<"$sources"
[ "$status" -eq 0 ] && echo "check_format: every C++ source is clang-formatted"
exit "$status"
