#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/ci/check_commit_subject.sh against a table of messages, as the commit-msg hook passes
# them (a file, git's comment lines included), and over a range of a scratch repository.
set -euo pipefail
check=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/ci/check_commit_subject.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/commit-subject-XXXXXX")
trap 'rm -rf "$work"' EXIT

long=$(printf 'docs: %066d' 0)  # 72 characters
failures=0
# want message (printf format)
cases=(
  "pass|runtime: close the file table once"
  "pass|web, docs: say what the page stores\n\nThe why, in a body."
  "pass|$long"
  "fail|${long}x"
  "fail|close the file table once"
  "fail|Runtime: close the file table once"
  "fail|nowhere: an area that does not exist"
  "fail|runtime:no space after the colon"
  "fail|runtime: a body right under\nthe subject"
  "pass|tests: the subject\n# Please enter the commit message (git's own comment)"
  "pass|Merge branch 'h-house'"
  # An area HACKING.md names that is no folder, and a folder it does not name.
  "pass|headless: wait for the last retrace"
  "pass|fuzz: a seed for the shortest file"
)
for case in "${cases[@]}"; do
  want=${case%%|*}
  # shellcheck disable=SC2059
  printf "${case#*|}\n" >"$work/message"
  if "$check" "$work/message" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "commit_subject_test: want $want, got $got: ${case#*|}"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done

# A range: the one bad commit is named, the good one is not.
git init -q "$work/repo"
git -C "$work/repo" -c user.name=t -c user.email=t@t commit -q --allow-empty -m "docs: a good one"
git -C "$work/repo" -c user.name=t -c user.email=t@t commit -q --allow-empty -m "a bad one"
if (cd "$work/repo" && "$check" --range HEAD~1..HEAD >"$work/out" 2>&1) ||
  ! grep -q 'a bad one' "$work/out"; then
  echo "commit_subject_test: the range did not name its bad commit"
  cat "$work/out"
  failures=$((failures + 1))
fi
if ! (cd "$work/repo" && "$check" --range HEAD~1 >"$work/out" 2>&1); then
  echo "commit_subject_test: a good range was refused"
  cat "$work/out"
  failures=$((failures + 1))
fi
# The areas come from the tree the check stands in: a folder it gains is one at once, and a
# HACKING.md whose Commits section names none refuses to check rather than refusing every area.
mkdir -p "$work/tree/scripts/ci" "$work/tree/newpart"
cp "$check" "$work/tree/scripts/ci/"
printf '## Commits\n\n`docs:` and folders.\n\n## Next\n\n`later:`\n' >"$work/tree/HACKING.md"
for case in "pass|newpart: a folder of that tree" "pass|docs: named there" \
  "fail|later: named outside the Commits section" "fail|runtime: a folder of this tree only"; do
  want=${case%%|*}
  printf '%s\n' "${case#*|}" >"$work/message"
  if "$work/tree/scripts/ci/check_commit_subject.sh" "$work/message" >"$work/out" 2>&1; then
    got=pass
  else
    got=fail
  fi
  if [ "$got" != "$want" ]; then
    echo "commit_subject_test: another tree: want $want, got $got: ${case#*|}"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
printf '# Hacking\n' >"$work/tree/HACKING.md"
"$work/tree/scripts/ci/check_commit_subject.sh" "$work/message" >"$work/out" 2>&1 && status=0 ||
  status=$?
if [ "$status" -ne 2 ] || ! grep -q 'names no areas' "$work/out"; then
  echo "commit_subject_test: a HACKING.md without areas gave status $status"
  cat "$work/out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] &&
  echo "commit_subject_test: ${#cases[@]} messages, another tree's areas and 2 ranges as wanted"
exit $((failures > 0))
