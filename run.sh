#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up what building and running need, builds only the programs (the run preset: no tests,
# no benchmarks) and runs the menu in a window with the bundled files. With --web: builds the
# browser page instead and serves it on http://127.0.0.1:8000/.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  scripts/setup.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web
  echo "runvq: serving the page on http://127.0.0.1:8000/ (Ctrl+C ends)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
fi
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/bin/runvq --dir build/run/run "$@"
