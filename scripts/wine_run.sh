#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a Windows program of the build under wine, in the build's own throw-away wine prefix.
#   wine_run.sh PREFIX PROGRAM.exe ARGS...
# The prefix is made once (under a lock, as ctest starts many programs at once), without the
# prefix's desktop integration, which would write menu entries and file types into the home.
#
# Nor does the prefix start a debugger for an unhandled exception. Wine's default starts
# winedbg, which inherits the crashing program's handles (a test's output pipe among them, so a
# debugger that does not end holds ctest's read open forever) and picks the exit status itself.
# With an empty Debugger the start fails and the process ends with the exception's code, as on
# Windows; Auto stays 1, as 0 would ask with a message box first in a program with a window.
# A prefix made before this setting is brought up to it on its next use (the mark file).
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=d"
ready=$prefix/runvq-prefix-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      if [ ! -f "$prefix/system.reg" ]; then wineboot --init >/dev/null 2>&1; fi
      aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
      wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f >/dev/null
      wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null
      wineserver --wait
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
