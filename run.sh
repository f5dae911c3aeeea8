#!/usr/bin/env bash
# Sets up what building and running need, builds only the programs (the run preset: no tests,
# no benchmarks) and runs the menu in a window with the bundled files.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/bin/runvq --dir build/run/run "$@"
