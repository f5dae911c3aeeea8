#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds a package from the checked-out tree, from scratch, and prints the package's path as the
# last line of its output.
#
#   scripts/packaging/package.sh deb [DIR]
#       the Debian source package and the binary package, built by dpkg-buildpackage in
#       DIR/runvq-VERSION (DIR: build/deb unless given, inside build/), a clean copy of the tree,
#       and checked by lintian: DIR/runvq_VERSION.dsc, .tar.xz, _ARCH.changes, _ARCH.deb
#   scripts/packaging/package.sh windows
#       build/windows-package/runvq-VERSION-windows-x64.zip and
#       runvq-VERSION-windows-x64-setup.exe (mingw-w64, NSIS)
#
# The deb is built as a distribution builds it, from debian/ (whose rules run the project's CMake
# build, tests and install rules with dpkg-buildflags' flags), unsigned, with SOURCE_DATE_EPOCH
# from debian/changelog so that the same tree gives the same bytes whatever the day.
# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES are passed on (nocheck skips the tests' run);
# CMAKE_BUILD_PARALLEL_LEVEL, where set, is the number of jobs.
set -euo pipefail
cd "$(dirname "$0")/../.."

usage() { echo "usage: scripts/packaging/package.sh deb [DIR] | windows" >&2; exit 2; }

# A copy of the tracked files as they stand in the work tree (changes not yet committed
# included, nothing untracked, no build folders), with the modes a checkout under umask 022
# gives, so the source package does not depend on the umask of the one who built it. The files
# are dated when copied, not with the snapshot's commit, which the clock of the moment dates:
# a clock set ahead would date the sources after the build's own files.
copy_tree() {  # $1: the new folder
  local snapshot
  # A snapshot commit needs a committer, which a fresh machine may not have set.
  snapshot=$(git -c user.name=package.sh -c user.email=package.sh@localhost stash create)
  mkdir -p "$1"
  git archive --format=tar "${snapshot:-HEAD}" | tar -x -m -C "$1"
  chmod -R u+rwX,go=rX "$1"
}

package_deb() {
  scripts/setup.sh deb
  local version arch out tree
  version=$(dpkg-parsechangelog -l debian/changelog -S Version)
  arch=$(dpkg-architecture -q DEB_HOST_ARCH)
  out=${1:-build/deb}
  case $out in /*) ;; *) out=$PWD/$out ;; esac
  # Its runvq-VERSION is made anew, so it must be one of the build's own folders.
  case $(realpath -m "$out") in
    "$(pwd -P)"/build/?*) ;;
    *) echo "package: $out is not a folder inside build/" >&2; exit 2 ;;
  esac
  tree=$out/runvq-$version
  rm -rf "$tree"
  rm -f "$out"/runvq_"$version"[._]* "$out"/runvq-dbgsym_"$version"_*
  copy_tree "$tree"
  SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
  export SOURCE_DATE_EPOCH
  (cd "$tree" && dpkg-buildpackage -us -uc -j"${CMAKE_BUILD_PARALLEL_LEVEL:-auto}") >&2
  local changes=$out/runvq_${version}_$arch.changes
  # lintian takes the .dsc and the .deb from the .changes; naming them as well only shows them.
  local status=0
  lintian --fail-on error,warning --display-info "$changes" >"$out/lintian.txt" 2>&1 || status=$?
  grep -v 'running with root privileges' "$out/lintian.txt" >&2 || true
  if [ "$status" -ne 0 ]; then
    echo "package: lintian reports errors or warnings on $changes" >&2
    exit 1
  fi
  echo "$out/runvq_${version}_$arch.deb"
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
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/tools/wine_run.sh;$PWD/$build/wine" >&2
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

[ $# -ge 1 ] && [ $# -le 2 ] || usage
case $1 in
  deb) package_deb "${2:-}" ;;
  windows) [ $# -eq 1 ] || usage; package_windows ;;
  *) usage ;;
esac
