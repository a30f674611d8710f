#!/bin/sh
# The version is CMake's project version; the package's changelog and the
# manual page must say the same.
#   version_test.sh SOURCE_DIR VERSION
root=$1
version=$2
status=0
changelog=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version) || exit 1
if [ "$changelog" != "$version" ]; then
  echo "debian/changelog is at $changelog, CMakeLists.txt at $version: add a changelog entry (dch -v $version)" >&2
  status=1
fi
if ! grep -q "^\.TH KUKU 1 .*\"kuku $version\"" "$root/man/kuku.1"; then
  echo "man/kuku.1's .TH line does not say kuku $version" >&2
  status=1
fi
exit $status
