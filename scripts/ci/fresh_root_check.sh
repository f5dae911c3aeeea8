#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Tries the README's two commands as a new user would, in a fresh minimal Debian 12 root: makes
# the root with debootstrap (unless it is there), clones the repository into it, then runs
# ./run.sh (which cannot open a window there and must say so) and ./test.sh (which must pass).
# Then builds the Debian source package there as a build daemon does: build-essential and the
# Build-Depends alone, installed by apt from the .dsc, and dpkg-buildpackage as a user of its own
# without network. It installs the result with apt, runs the package's autopkgtest tests against
# it, checks it (lintian among the checks) and, as a new user, starts the installed recorder and
# opens the manuals. Needs root, debootstrap and the network; takes as long as ./test.sh plus
# the package's build and installs.
#
#   scripts/ci/fresh_root_check.sh [--root DIR] [--branch NAME] [--mirror URL] [--keep]
#                                  [--package]
#
# --root: where the Debian root lives (default /work/fresh-root); --branch: what to clone (default
# the checked-out branch); --mirror: the Debian mirror (default the first one apt uses here);
# --keep: reuse an existing root as it stands instead of starting from a new one; --package: only
# the package's part (no ./run.sh or ./test.sh).
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
root=/work/fresh-root
branch=$(git -C "$repo" rev-parse --abbrev-ref HEAD)
mirror=""
keep=0
package_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --root) root=$2; shift 2 ;;
    --branch) branch=$2; shift 2 ;;
    --mirror) mirror=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --package) package_only=1; shift ;;
    *) echo "usage: $0 [--root DIR] [--branch NAME] [--mirror URL] [--keep] [--package]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "fresh_root_check: must run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "fresh_root_check: needs debootstrap" >&2; exit 1; }

if [ -z "$mirror" ]; then
  mirror=$(grep -hs -m1 -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list |
    grep -o 'https\?://[^ ]*debian/\?' | head -n 1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
fi

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() {  # $1 source, $2 mount point inside the root
  mkdir -p "$root$2"
  mount --bind "$1" "$root$2"
  mounted+=("$root$2")
}

if [ "$keep" -eq 0 ] || [ ! -x "$root/bin/bash" ]; then
  rm -rf --one-file-system "$root"
  echo "== debootstrap --variant=minbase bookworm $root $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

mkdir -p "$root/proc" "$root/sys"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" && mounted+=("$root/sys")
bind /dev /dev
bind /dev/pts /dev/pts
bind /dev/shm /dev/shm

# A clean clone of the branch, as a new user gets it (the root has no git yet).
rm -rf "$root/root/runvq"
git clone -q --branch "$branch" "$repo" "$root/root/runvq"
echo "== cloned $branch at $(git -C "$root/root/runvq" log -1 --format='%h %s')"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-4}" \
    bash -c "cd /root/runvq && $1" </dev/null
}

if [ "$package_only" -eq 0 ]; then
  echo "== ./run.sh (no display there: it must build, then say it cannot open a window)"
  set +e
  in_root './run.sh' 2>&1 | tee "$root/root/run.log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 1 ] || ! grep -q '^runvq: cannot open a window: ' "$root/root/run.log"; then
    echo "fresh_root_check: FAIL: ./run.sh exited with $status without the window message" >&2
    exit 1
  fi

  echo "== ./test.sh"
  start=$(date +%s)
  if ! in_root './test.sh'; then
    echo "fresh_root_check: FAIL: ./test.sh failed after $(($(date +%s) - start)) s" >&2
    exit 1
  fi
  echo "fresh_root_check: ./test.sh passed in $(($(date +%s) - start)) s"
fi

echo "== the source package, built from its Build-Depends alone, as a build daemon builds it"
version=$(sed -n 's/^runvq (\([^)]*\)).*/\1/p' "$root/root/runvq/debian/changelog" | head -n 1)
rm -rf "$root/root/source"
mkdir -p "$root/root/source"
# dpkg-source leaves the clone's .git out, and names the tree in the tarball after its folder.
cp -a "$root/root/runvq" "$root/root/source/runvq-$version"
cat >"$root/tmp/build_check.sh" <<'CHECK'
set -euo pipefail
version=$1
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends build-essential >/dev/null
cd /root/source
dpkg-source -b "runvq-$version"
# The Build-Depends as apt reads them from the .dsc, and nothing else.
apt-get build-dep -y -qq --no-install-recommends "./runvq_$version.dsc" >/dev/null
id builder >/dev/null 2>&1 || useradd -m builder
build=/home/builder/build
rm -rf "$build"
mkdir "$build"
cp "runvq_$version.dsc" "runvq_$version.tar.xz" "$build/"
chown -R builder: "$build"
echo "build_check: dpkg-buildpackage as builder, without network"
unshare --net -- runuser -l builder -c "cd $build && dpkg-source -x runvq_$version.dsc &&
  cd runvq-$version && dpkg-buildpackage -us -uc -b -j${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
deb=$build/runvq_${version}_$(dpkg --print-architecture).deb
echo "build_check: installing $deb with apt"
apt-get install -y -qq "$deb" >/dev/null
dpkg-query -W -f='build_check: installed ${Package} ${Version}\n' runvq

echo "build_check: autopkgtest against the installed package"
apt-get install -y -qq --no-install-recommends autopkgtest >/dev/null
status=0
autopkgtest --output-dir /root/autopkgtest "$deb" "$build/runvq-$version/" -- null || status=$?
if [ "$status" -ne 0 ]; then
  echo "build_check: FAIL: autopkgtest exited with $status" >&2
  exit 1
fi
cp "$deb" /root/runvq.deb
CHECK
chmod 755 "$root/tmp/build_check.sh"
if ! in_root "bash /tmp/build_check.sh '$version'"; then
  echo "fresh_root_check: FAIL: the source package's build, install or autopkgtest failed" >&2
  exit 1
fi

echo "== the installed package's checks, the installed programs and manuals"
# Run as a new user through a login shell, whose PATH has /usr/games as Debian gives every user
# but root.
cat >"$root/tmp/player_check.sh" <<'CHECK'
set -euo pipefail
cd "$(mktemp -d)"
runvq-record --frames 5
[ -f ~/.local/share/runvq/logo.gfx ]
for page in runvq runvq-record gfxtool paltool; do
  shown=$(MANWIDTH=80 man "$page")
  grep -q '^NAME' <<<"$shown"
  echo "player_check: man $page opens ($(man -w "$page"))"
done
CHECK
chmod 755 "$root/tmp/player_check.sh"
# package_test.sh's tools (lintian, hardening-check) are no Build-Depends: they come only now.
if ! in_root 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        lintian devscripts man-db >/dev/null && tests/packaging/package_test.sh /root/runvq.deb &&
      { id player >/dev/null 2>&1 || useradd -m player; } &&
      su - player -c "bash /tmp/player_check.sh"'; then
  echo "fresh_root_check: FAIL: the package's part failed" >&2
  exit 1
fi
echo "fresh_root_check: passed"
