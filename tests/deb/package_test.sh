#!/usr/bin/env bash
# The Debian package as an administrator meets it: `make deb` builds it and
# its source package, lintian finds nothing to say on either, it holds
# exactly the expected files, its programs run from wherever it is unpacked,
# and apt can install it here.
#   package_test.sh SOURCE_DIR VERSION JOBS
set -euo pipefail
root=$1
version=$2
jobs=$3
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Run from CTest under make: this make must not join the outer one's jobs.
unset MAKEFLAGS MFLAGS MAKELEVEL
make -C "$root" deb JOBS="$jobs"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

arch=$(dpkg --print-architecture)
deb=$root/build-deb/kuku_${version}_${arch}.deb
for f in "$deb" "${deb%.deb}.changes" "${deb%.deb}.buildinfo" "$root/build-deb/kuku_$version.dsc" \
         "$root/build-deb/kuku_$version.tar.xz"; do
  [ -f "$f" ] || { echo "FAIL: make deb did not make $f" >&2; exit 1; }
done

# The package was built from a copy: nothing of its build is in the tree.
for debris in "$root"/obj-* "$root"/debian/kuku "$root"/debian/tmp "$root"/debian/.debhelper \
              "$root"/debian/files "$root"/debian/*.substvars "$root"/debian/debhelper-build-stamp; do
  if [ -e "$debris" ]; then fail "the package build left $debris in the source tree"; fi
done

# No error and no warning, on the package and on what comes with it in the
# .changes (the source package, the -dbgsym package, the .buildinfo);
# information tags are shown, not failed on. lintian leaves index files in TMPDIR, so it gets the test's.
tags=$(TMPDIR=$work lintian --fail-on error,warning --display-info "${deb%.deb}.changes" 2>&1) ||
  fail "lintian reports errors or warnings"
grep -v 'running with root privileges' <<<"$tags" || true
[[ "$(grep '^Architecture:' "${deb%.deb}.changes")" == *source* ]] || fail "the .changes holds no source package"

# Exactly the expected files, and no directory that holds none of them.
expected=()
while read -r f; do
  case "$f" in '' | '#'*) ;; *) expected+=("$f") ;; esac
done <"$here/expected_files.txt"
mapfile -t entries < <(dpkg-deb --contents "$deb" | awk '{ sub(/^\./, "", $6); print $6 }')
files=() dirs=()
for e in "${entries[@]}"; do
  case "$e" in */) dirs+=("$e") ;; *) files+=("$e") ;; esac
done
listed() {
  local want=$1 f
  shift
  for f in "$@"; do [ "$f" = "$want" ] && return 0; done
  return 1
}
for f in "${files[@]}"; do
  listed "$f" "${expected[@]}" || fail "unexpected file in the package: $f"
done
for f in "${expected[@]}"; do
  listed "$f" "${files[@]}" || fail "missing from the package: $f"
done
for d in "${dirs[@]}"; do
  holds=no
  for f in "${files[@]}"; do case "$f" in "$d"*) holds=yes && break ;; esac; done
  [ "$d" = / ] || [ $holds = yes ] || fail "empty directory in the package: $d"
done

# Run-time dependencies are the libraries the binaries link (terminfo's
# libtinfo, SDL2, Xlib, SQLite for the record, libc, libstdc++); the font is
# compiled in, so it is no dependency.
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libc6 libstdc++6 libtinfo6 libsdl2-2.0-0 libx11-6 libsqlite3-0; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$depends" != *xfonts-shinonome* ]] || fail "Depends names the font: $depends"

# Unpacked anywhere, kuku runs and finds its window program beside it.
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
kuku=$unpacked/usr/bin/kuku
out=$("$kuku" --version) || fail "kuku --version exits with $?"
[ "$out" = "kuku $version" ] || fail "kuku --version says '$out', not 'kuku $version'"
out=$("$kuku" --help) || fail "kuku --help exits with $?"
[[ "$out" == "usage: kuku "* ]] || fail "kuku --help says '$out'"
out=$(DISPLAY='' WAYLAND_DISPLAY='' "$kuku" --window 2>&1) && fail "kuku --window without a display exits with 0"
[[ "$out" == *"no display"* ]] || fail "the unpacked kuku does not hand over to its kuku-window: '$out'"

# Debian 12's hardening flags are in both programs (its dpkg adds no control
# flow protection yet, so that one is not asked for).
hardening-check --quiet --nocfprotection "$kuku" "$unpacked/usr/libexec/kuku/kuku-window" ||
  fail "hardening-check finds a flag missing"

# apt resolves its dependencies on this machine.
out=$(apt-get install --simulate "$deb" 2>&1) || fail "apt-get install --simulate: $out"
[[ "$out" == *"Inst kuku ("* || "$out" == *"kuku is already the newest version"* ]] ||
  fail "apt-get install --simulate does not install kuku: $out"

[ $failures -eq 0 ] || exit 1
echo "kuku package checked: $deb"
