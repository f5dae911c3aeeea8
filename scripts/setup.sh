#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages the project needs, through sudo when not root; skips what is there.
#   setup.sh run   what building and running the programs needs (./run.sh)
#   setup.sh web   that, and what the browser build needs (./run.sh --web)
#   setup.sh deb   that, and what making the Debian package needs (scripts/packaging/package.sh deb)
#   setup.sh all   all of it, and what the tests, benchmarks, fuzzers and packaging need (./test.sh)
set -euo pipefail

run_packages=(
  build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libgif-dev
)
test_packages=(
  clang libclang-rt-14-dev clang-format clang-tidy python3 time
  # The checks of the tree (licence lines, formatting, include cycles) list it with git.
  git
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxfixes-dev xvfb xdotool x11-apps x11-utils imagemagick openbox
  desktop-file-utils appstream man-db
  # The fresh-root check (scripts/ci/fresh_root_check.sh).
  debootstrap
  # The Windows build: its compilers, the source packages' tools, wine to run it, the installer.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 dpkg-dev
  debian-archive-keyring wine wine64 nsis
)
# New player's hand-over: a DOS PC emulator and an assembler for the test's DOS program; a second
# keyboard layout for the window test.
test_packages+=(dosbox nasm x11-xkb-utils)
# The Debian package's reproducibility test: a clock set ahead, a locale made from its source,
# and the tool that shows where two packages differ.
test_packages+=(faketime locales diffoscope-minimal)
# The Debian package: dpkg-buildpackage with debhelper, debian/control's Build-Depends (which
# dpkg-buildpackage checks: the test suite's among them), the checks (lintian, hardening-check
# from devscripts, man for the manuals).
deb_packages=(
  dpkg-dev debhelper cmake ninja-build pkgconf libsdl2-dev libpng-dev libgif-dev
  libgtest-dev libgmock-dev python3 man-db dosbox nasm imagemagick lintian devscripts
)
# The browser build and its test: the compiler to WebAssembly (with Node and the parser its
# optimiser needs), Python for the page's server, and the browser the page is tested in.
web_packages=(emscripten nodejs node-acorn python3 chromium)
# npm installs the packages the page ships (host/web/package-lock.json). A Node.js from outside
# Debian brings its own npm, which Debian's npm package would conflict with.
command -v npm >/dev/null 2>&1 || web_packages+=(npm)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  deb) packages=("${run_packages[@]}" "${deb_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}" "${deb_packages[@]}") ;;
  *)
    echo "usage: setup.sh [run|web|deb|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
