#!/usr/bin/env bash
# make deb: builds the Debian package and its source package into build-deb/
# with dpkg-buildpackage, from a copy of the sources, so that the working tree
# keeps none of the package build's files (obj-*/, debian/kuku/, ...).
#   scripts/deb.sh [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
out=$root/build-deb
src=$out/kuku

rm -rf "$out"
mkdir -p "$src"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The files git knows, and new ones it does not ignore, as they are now.
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -xf - -C "$src"
fi

cd "$src"
# -J: parallel through DEB_BUILD_OPTIONS only, as debhelper expects.
dpkg-buildpackage -us -uc -J"$jobs"
cd "$out"
rm -rf "$src"
echo "kuku deb: $(ls "$out"/*.deb | tr '\n' ' ')"
