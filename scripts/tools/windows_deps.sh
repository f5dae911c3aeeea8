#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Windows build's libraries (zlib, libpng, giflib, SDL2, GoogleTest) as static mingw-w64
# libraries from Debian's own source packages, at the versions the native build is linked with.
#   windows_deps.sh DIR   fetch, build and install into DIR/prefix (does nothing when it is current)
# The sources come through apt-get source with a private apt configuration in DIR/apt, so the
# machine's apt state is not touched; apt checks them against the signed Sources index, and
# dpkg-source against the checksums of their .dsc. GoogleTest is Debian's copy in /usr/src.
set -euo pipefail
shopt -s inherit_errexit

deps=$(realpath -m "${1:?usage: windows_deps.sh DIR}")
src_root=$(cd "$(dirname "$0")/../.." && pwd)
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
jobs=${RUNVQ_DEPS_JOBS:-4}
prefix=$deps/prefix

# Each library as: source package, the native -dev package whose version it must match.
libraries=(
  "zlib zlib1g-dev"
  "libpng1.6 libpng-dev"
  "giflib libgif-dev"
  "libsdl2 libsdl2-dev"
)

note() { echo "windows-deps: $*" >&2; }
# A build step's output goes to a log, shown only when the step fails.
quiet() {
  if ! "$@" >"$deps/step.log" 2>&1; then
    tail -n 40 "$deps/step.log" >&2
    note "failed: $*"
    exit 1
  fi
}

wanted_versions() {
  local entry
  for entry in "${libraries[@]}"; do
    set -- $entry
    echo "$1 $(dpkg-query -W -f='${source:Version}' "$2")"
  done
  echo "googletest $(dpkg-query -W -f='${Version}' googletest)"
  # This script's steps, its comments left out, so that a note added here rebuilds nothing.
  echo "toolchain $($CXX -dumpversion) $(grep -v '^[[:space:]]*#' "$0" | sha256sum | cut -c1-16)"
}

# Several builds may be configured at once over one DIR (a shared cache): one builds, the others
# wait and then find it current.
mkdir -p "$deps"
exec 9>"$deps/lock"
flock 9
if [ -f "$prefix/versions" ] && [ "$(wanted_versions)" = "$(cat "$prefix/versions")" ]; then
  exit 0
fi

# A private apt: the machine's release and mirror (read from its own sources), source indexes only,
# with its lists, cache, configuration parts and hooks all in DIR/apt.
apt_dir=$deps/apt
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,sources.list.d,preferences.d}
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_uris() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
    2>/dev/null | grep -E '^ *(URIs:|deb )' | grep -oE 'https?://[^ ]+' || true
}
mirror=$(apt_uris | grep -E '/debian/?$' | head -n1 || true)
security=$(apt_uris | grep -E '/debian-security/?$' | head -n1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] $mirror $codename main
deb-src [signed-by=$keyring] $mirror $codename-updates main
deb-src [signed-by=$keyring] $security $codename-security main
EOF
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Parts "$apt_dir/parts";
Dir::Etc::Preferences "$apt_dir/preferences";
Dir::Etc::PreferencesParts "$apt_dir/preferences.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "$(id -un)";
EOF
export APT_CONFIG=$apt_dir/apt.conf
note "updating the private source index ($mirror $codename)"
apt-get update -qq

# The installed version when the mirror still has it; a revision the mirror has replaced (a
# security update) by the newest revision of the same upstream version that it serves.
candidates() {
  local pkg=$1 want=$2 versions
  versions=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vru)
  if grep -qxF "$want" <<<"$versions"; then
    echo "$want"
  fi
  grep -F "${want%-*}-" <<<"$versions" | grep -vxF "$want" || true
}

rm -rf "$deps/build" "$prefix"
mkdir -p "$deps/sources" "$deps/build" "$prefix"/{include,lib,share/licenses}
# The two small libraries have no Windows build of their own: their C files make the library.
static_lib() {
  local dir=$1 lib=$2 c
  shift 2
  (
    cd "$dir"
    for c in "$@"; do
      quiet $CC -O2 -c "$c.c"
    done
    $AR rcs "$prefix/lib/$lib" "${@/%/.o}"
  )
}

fetch() {
  local pkg=$1 version=$2
  (cd "$deps/sources" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1)
}

for entry in "${libraries[@]}"; do
  set -- $entry
  want=$(dpkg-query -W -f='${source:Version}' "$2")
  version=
  for v in $(candidates "$1" "$want"); do
    if fetch "$1" "$v"; then
      version=$v
      break
    fi
  done
  [ -n "$version" ] || { note "$1 $want: the mirror serves no source of this upstream version"; exit 1; }
  [ "$version" = "$want" ] || note "$1 $want is no longer served; using $version (same upstream)"
  dir=$deps/build/$1
  # apt has checked the files against the signed index; dpkg-source checks them against the
  # .dsc (it cannot check the uploader's own signature without debian-keyring, and says so).
  if ! log=$(dpkg-source --no-copy -x "$deps/sources/${1}_${version#*:}.dsc" "$dir" 2>&1); then
    echo "$log" >&2
    exit 1
  fi
  mkdir -p "$prefix/share/licenses/$1"
  cp "$dir/debian/copyright" "$prefix/share/licenses/$1/copyright"
  echo "$1 $version" >>"$prefix/built-from"
  note "building $1 $version"
  case $1 in
  zlib)
    static_lib "$dir" libz.a adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback \
      inffast inflate inftrees trees uncompr zutil
    cp "$dir"/zlib.h "$dir"/zconf.h "$prefix/include/"
    ;;
  libpng1.6)
    quiet sh -c "cd '$dir' && ./configure --host=$host --prefix='$prefix' --disable-shared \
      --enable-static CPPFLAGS=-I'$prefix/include' LDFLAGS=-L'$prefix/lib' && make -j$jobs install"
    ;;
  giflib)
    static_lib "$dir" libgif.a dgif_lib egif_lib gifalloc gif_err gif_font gif_hash \
      openbsd-reallocarray
    cp "$dir/gif_lib.h" "$prefix/include/"
    ;;
  libsdl2)
    quiet cmake -S "$dir" -B "$dir/out" -G Ninja -Wno-dev \
      -DCMAKE_TOOLCHAIN_FILE="$src_root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    quiet cmake --build "$dir/out" -j"$jobs"
    quiet cmake --install "$dir/out"
    ;;
  esac
done

note "building googletest $(dpkg-query -W -f='${Version}' googletest)"
quiet cmake -S /usr/src/googletest -B "$deps/build/googletest" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$src_root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix"
quiet cmake --build "$deps/build/googletest" -j"$jobs"
quiet cmake --install "$deps/build/googletest"
mkdir -p "$prefix/share/licenses/googletest"
cp /usr/share/doc/googletest/copyright "$prefix/share/licenses/googletest/copyright"

wanted_versions >"$prefix/versions"
note "done: $prefix"
