#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that building, running and testing
# kuku need, and only those that are missing. Says what it installs.
#   setup.sh            everything: the build, the tests, the page, the package
#   setup.sh programs   only what building kuku and kuku-window needs (make run,
#                       make install): no test tool, no browser, no emscripten,
#                       no packaging tools
#   setup.sh web        only what building the web page needs (make web,
#                       make serve): emscripten and the native build of the
#                       page's font and icons, without the window's libraries
#   setup.sh deb        only the packaging tools and debian/control's
#                       build-dependencies (make deb)
set -euo pipefail
mode=${1:-all}
case "$mode" in all|programs|web|deb) ;; *) echo "usage: setup.sh [programs|web|deb]" >&2; exit 2 ;; esac

# One package a line in scripts/packages.d/*.txt, each list beside what needs
# it, and after the package its uses: "programs" for building kuku and
# kuku-window, "web" for building the page, "deb" for building the Debian
# package, "test" for the tests and benchmarks alone. A package alone is one
# the programs need. Every package is installed by the whole set-up; a mode
# installs those marked with its name.
packages=()
here=$(cd "$(dirname "$0")" && pwd)
for list in "$here"/packages.d/*.txt; do
  while read -r p uses; do
    case "$p" in ''|'#'*) continue ;; esac
    case "$mode" in all) ;; *) [[ " ${uses:-programs} " == *" $mode "* ]] || continue ;; esac
    packages+=("$p")
  done <"$list"
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# npm comes with some builds of node; Debian's own is a package of its own.
if [ "$mode" = all ] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

# The Debian package's build-dependencies, read from debian/control by
# dpkg-checkbuilddeps and apt-get build-dep (dpkg-dev comes with the list above).
root=$(dirname "$here")
build_deps=no
if { [ "$mode" = all ] || [ "$mode" = deb ]; } && [ -f "$root/debian/control" ] && ! dpkg-checkbuilddeps "$root/debian/control" >/dev/null 2>&1; then
  build_deps=yes
fi

if [ ${#missing[@]} -gt 0 ] || [ $build_deps = yes ]; then
  [ ${#missing[@]} -eq 0 ] || echo "kuku setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      sudo=(sudo)
    else
      echo "kuku setup: these packages are missing and I am not root: ${missing[*]}$([ $build_deps = no ] || echo " and the build-dependencies of debian/control")" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  if [ $build_deps = yes ] && ! dpkg-checkbuilddeps "$root/debian/control" >/dev/null 2>&1; then
    echo "kuku setup: installing the build-dependencies of debian/control"
    "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends "$root"
  fi
fi

# The web page's tests: the npm packages pinned by their lockfile, in the
# project's own folder, installed again only when the lockfile changes.
web_tests="$root/tests/web"
if [ "$mode" = all ] && ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.kuku-installed-lock.json"; then
  echo "kuku setup: installing the web tests' npm packages"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.kuku-installed-lock.json)
fi
