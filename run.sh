#!/usr/bin/env bash
# Sets up a fresh machine, builds the release preset and runs the menu in a window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release/run
exec ../bin/runvq "$@"
