#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up a fresh machine and runs every test: the release build (and the naming check over its
# compile database), the sanitizer build and the Clang build, each with its whole suite, then
# the browser build's page test, the fuzzers, the soak and the Debian package (its source
# package too, built twice to compare).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh all
scripts/ci/check_spdx.sh
scripts/ci/check_format.sh
for preset in release debug-san clang; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  # The naming check reads the release build's compile database.
  if [ "$preset" = release ]; then scripts/ci/check_naming.sh build/release; fi
  ctest --preset "$preset"
done
echo "== web (the page in headless Chromium)"
cmake --preset web >/dev/null
cmake --build --preset web
ctest --preset web
echo "== windows (mingw-w64; the suite, the recorder against the native one and the window under wine)"
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
echo "== windows packages (the zip and the installer in a fresh wine prefix)"
windows_packages=$(scripts/packaging/package.sh windows | tail -n 2)
# shellcheck disable=SC2086
tests/packaging/windows_package_test.sh $windows_packages
echo "== fuzz (60 s per reader)"
fuzz/run_fuzzers.sh --seconds 60
echo "== soak (100,000 frames, sanitizers)"
bench/soak.sh --frames 100000 --build build/debug-san
echo "== package (dpkg-buildpackage and lintian; hardening, the unpacked programs; built again, compared)"
deb=$(scripts/packaging/package.sh deb | tail -n 1)
tests/packaging/package_test.sh "$deb"
tests/packaging/reproducible_test.sh "$deb"
