#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds a package from the checked-out tree, from scratch, and prints the package's path as the
# last line of its output.
#
#   scripts/package.sh deb    a Debian package: build/deb/runvq_VERSION_ARCH.deb
#   scripts/package.sh windows  build/windows-package/runvq-VERSION-windows-x64.zip and
#                               runvq-VERSION-windows-x64-setup.exe (mingw-w64, NSIS)
#
# The deb is built as a distribution builds it: with dpkg-buildflags' flags (fortified,
# stack-protected, PIE, relro and bindnow) and no other optimisation of ours, warnings not
# treated as errors, only the programs (no tests or benchmarks), the programs in /usr/games.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/package.sh deb|windows" >&2; exit 2; }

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

# The Windows programs, statically linked (no DLL to ship), with the bundled files beside them:
# the zip runs from whatever folder it is unpacked into, and the installer installs the same
# files for the user alone.
package_windows() {
  scripts/setup.sh all
  local build=build/windows-package
  rm -rf "$build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DRUNVQ_TESTS=OFF -DRUNVQ_BENCH=OFF \
    -DRUNVQ_WINDOWS_DEPS="$PWD/build/windows-deps" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine_run.sh;$PWD/$build/wine" >&2
  cmake --build "$build" >&2
  local version name stage deps=build/windows-deps/prefix/share/licenses
  version=$(sed -n 's/^project(runvq VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  name=runvq-$version-windows-x64
  stage=$build/$name
  mkdir -p "$stage/licenses"
  for program in runvq runvq-record gfxtool paltool; do
    x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build/bin/$program.exe"
  done
  cp "$build"/share/runvq/{logo.gfx,Pal1.Pal,vq.cfg} "$stage/"
  # Text files as Windows editors of every age show them: CR LF.
  sed -e 1d -e "s/@VERSION@/$version/" -e 's/$/\r/' packaging/windows/README.txt >"$stage/README.txt"
  sed -e 's/$/\r/' COPYING >"$stage/COPYING.txt"
  local lib
  for lib in "SDL2 libsdl2" "libpng libpng1.6" "zlib zlib" "giflib giflib"; do
    set -- $lib
    sed -e 's/$/\r/' "$deps/$2/copyright" >"$stage/licenses/$1.txt"
  done
  cp "$build/windows/runvq.ico" "$build/"
  rm -f "$build/$name.zip"
  (cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
  makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" \
    -DOUTFILE="$PWD/$build/$name-setup.exe" packaging/windows/installer.nsi >&2
  echo "$PWD/$build/$name.zip"
  echo "$PWD/$build/$name-setup.exe"
}

[ $# -eq 1 ] || usage
case $1 in
  deb) package_deb ;;
  windows) package_windows ;;
  *) usage ;;
esac
