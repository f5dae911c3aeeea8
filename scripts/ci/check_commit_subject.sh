#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Whether commit messages follow HACKING.md's rule: a subject of at most 72 characters that opens
# with its areas ("runtime: ...", "web, docs: ..."), then, if there is a body, one blank line.
#
#   scripts/ci/check_commit_subject.sh MESSAGE_FILE       (what git's commit-msg hook passes)
#   scripts/ci/check_commit_subject.sh --range REVS       (e.g. main..HEAD: each commit in it)
#
# Offered, not forced: `git config core.hooksPath scripts/git-hooks` runs it on every commit of
# that clone; the history before it stays as it is. Exits 1 naming each message that breaks it.
set -euo pipefail

# The areas: the tree's folders, each an area, and the parts HACKING.md's "Commits" names as
# `area:` beyond them. Read from there, so that the rule and its check cannot drift apart, and a
# folder the tree gains is an area at once.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
named=$(awk '/^## /{inside = ($0 == "## Commits")} inside' "$top/HACKING.md" 2>/dev/null |
  grep -oE '`[a-z0-9_-]+:`' | tr -d '`:' | tr '\n' ' ' || true)
[ -n "$named" ] ||
  { echo "check_commit_subject: HACKING.md's Commits section names no areas" >&2; exit 2; }
areas=" $named"
for folder in "$top"/*/; do
  areas+="$(basename "$folder") "
done
max=72

# Checks one message (on standard input); prints what is wrong, one line each.
check() {
  local what=$1 subject second
  # git's own comment lines are not part of the message.
  local message
  message=$(grep -v '^#' || true)
  subject=$(printf '%s\n' "$message" | sed -n 1p)
  second=$(printf '%s\n' "$message" | sed -n 2p)
  case $subject in
    "Merge "* | "Revert "* | "fixup! "* | "squash! "* | "amend! "*) return 0 ;;
  esac
  local bad=0
  if [ ${#subject} -gt $max ]; then
    echo "$what: the subject runs ${#subject} characters, more than $max: $subject"
    bad=1
  fi
  if [[ $subject =~ ^([a-z0-9_-]+(,\ [a-z0-9_-]+)*):\ [^\ ] ]]; then
    local area list
    IFS=', ' read -ra list <<<"${BASH_REMATCH[1]}"
    for area in "${list[@]}"; do
      [ -z "$area" ] && continue
      if [[ $areas != *" $area "* ]]; then
        echo "$what: \"$area\" is not an area of HACKING.md: $subject"
        bad=1
      fi
    done
  else
    echo "$what: the subject does not open with its area (\"runtime: ...\"): $subject"
    bad=1
  fi
  if [ -n "$second" ]; then
    echo "$what: the body must be apart from the subject by one blank line"
    bad=1
  fi
  return $bad
}

if [ "${1:-}" = "--range" ]; then
  revs=${2:?usage: check_commit_subject.sh --range REVS}
  status=0
  for commit in $(git rev-list --reverse "$revs"); do
    git log -1 --format=%B "$commit" | check "$(git log -1 --format=%h "$commit")" || status=1
  done
  exit $status
fi
file=${1:?usage: check_commit_subject.sh MESSAGE_FILE | --range REVS}
check "commit message" <"$file"
