#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up what building and running need, builds only the programs (the run preset: no tests,
# no benchmarks) and runs the menu in a window with the bundled files. With --web: builds the
# browser page instead and serves it on http://127.0.0.1:8000/, or on a free port when 8000 is
# taken, or on the port RUNVQ_WEB_PORT names.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  scripts/setup.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web
  port=${RUNVQ_WEB_PORT:-}
  if [ -z "$port" ]; then
    # 8000 when it is free, else any free port: a second page or another server keeps its own.
    port=$(python3 -c '
import socket
for port in (8000, 0):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
        print(s.getsockname()[1])
        break
    except OSError:
        pass
    finally:
        s.close()
')
  fi
  echo "runvq: serving the page on http://127.0.0.1:$port/ (Ctrl+C ends)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/bin/runvq --dir build/run/run "$@"
