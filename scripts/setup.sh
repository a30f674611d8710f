#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that building, running and testing
# kuku need, and only those that are missing. Says what it installs.
set -euo pipefail

# The build, its tests and benchmarks, clang with its sanitizer and libFuzzer
# runtimes for the fuzzers, the terminal front end (with the tmux-256color
# terminfo entry) and tmux for its end-to-end tests.
packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libncurses-dev ncurses-term
  tmux
)
# Front ends and tests added later list theirs in scripts/packages.d/*.txt,
# one package a line.
here=$(cd "$(dirname "$0")" && pwd)
if [ -d "$here/packages.d" ]; then
  for list in "$here"/packages.d/*.txt; do
    [ -e "$list" ] || continue
    while read -r p _; do
      case "$p" in ''|'#'*) ;; *) packages+=("$p") ;; esac
    done <"$list"
  done
fi

missing=()
for p in "${packages[@]}"; do
  case "$p" in '#'*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# npm comes with some builds of node; Debian's own is a package of its own.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "kuku setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      sudo=(sudo)
    else
      echo "kuku setup: these packages are missing and I am not root: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web page's tests: the npm packages pinned by their lockfile, in the
# project's own folder, installed again only when the lockfile changes.
web_tests="$here/../tests/web"
if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.kuku-installed-lock.json"; then
  echo "kuku setup: installing the web tests' npm packages"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error &&
   cp package-lock.json node_modules/.kuku-installed-lock.json)
fi
