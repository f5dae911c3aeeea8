#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds a package from the checked-out tree, from scratch, and prints the package's path as the
# last line of its output.
#
#   scripts/package.sh deb    a Debian package: build/deb/runvq_VERSION_ARCH.deb
#
# The deb is built as a distribution builds it: with dpkg-buildflags' flags (fortified,
# stack-protected, PIE, relro and bindnow) and no other optimisation of ours, warnings not
# treated as errors, only the programs (no tests or benchmarks), the programs in /usr/games.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/package.sh deb" >&2; exit 2; }

package_deb() {
  scripts/setup.sh deb
  local build=build/deb
  rm -rf "$build"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  # CMake does not read CPPFLAGS, so the preprocessor's flags (the fortify level) go in with the
  # compiler's, as Debian's own CMake builds do.
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DRUNVQ_WERROR=OFF -DRUNVQ_TESTS=OFF -DRUNVQ_BENCH=OFF -DRUNVQ_INSTALL_BINDIR=games >/dev/null
  cmake --build "$build" >&2
  (cd "$build" && cpack -G DEB) >&2
  local deb
  deb=$(ls "$PWD/$build"/runvq_*.deb)
  echo "$deb"
}

[ $# -eq 1 ] || usage
case $1 in
  deb) package_deb ;;
  *) usage ;;
esac
