#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a tracked source, script or document lacks the licence line near its top. Data files
# the programs read byte for byte (sheets, palettes, settings, fuzz seeds), pictures, JSON (which
# has no comments) and the licence text itself are exempt, and so are debian/copyright (whose own
# License fields give the licence, in the form Debian's tools read), debian/changelog (whose
# first line Debian's tools read as the package's name and version) and debian/source/format
# (one line that dpkg-source reads whole).
set -euo pipefail
cd "$(dirname "$0")/../.."
# The list first, so that a missing git fails the check instead of checking nothing.
tracked=$(git ls-files)
[ -n "$tracked" ] || { echo "check_spdx: git lists no files" >&2; exit 1; }
missing=0
while IFS= read -r f; do
  case "$f" in
    COPYING | debian/changelog | debian/copyright | debian/source/format | fuzz/corpus/* | *.png | *.gif | *.gfx | *.Pal | *.Pal_as_records | *.json | *.cfg) continue ;;
  esac
  if ! head -n 3 -- "$f" | grep -q 'SPDX-License-Identifier: GPL-2.0-or-later'; then
    echo "check_spdx: no licence line in $f" >&2
    missing=1
  fi
done <<<"$tracked"
[ "$missing" -eq 0 ] && echo "check_spdx: every source carries its licence line"
exit "$missing"
