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
#
# It counts as made once wineboot and the settings above have finished and every process they
# started has ended, which the mark file inside it says: wine writes the registry files early
# (and every 30 s), so they are no sign that the prefix is whole. A prefix without the mark (its
# making failed or was killed, under load most often, or it was made before these settings) is
# made again rather than used; what wine said is kept in PREFIX.log and shown when the making
# fails.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=d"
made=$prefix/runvq-prefix-made
if [ ! -f "$made" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$made" ]; then
      # A server still running for a half-made prefix goes with it.
      wineserver -k 2>/dev/null || true
      wineserver -w 2>/dev/null || true
      rm -rf "$prefix"
      aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
      if ! {
        wineboot --init &&
          wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f &&
          wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f &&
          wineserver --wait
      } >"$prefix.log" 2>&1; then
        echo "wine_run.sh: wine could not make the prefix $prefix:" >&2
        cat "$prefix.log" >&2
        exit 1
      fi
      touch "$made"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
