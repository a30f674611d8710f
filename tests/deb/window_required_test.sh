#!/bin/sh
# A build without a library the window needs stops at configure with a
# sentence naming it, so that no package is made without the window its
# description promises; turned off by name, the window is left out and kuku
# configures alone.
#   window_required_test.sh SOURCE_DIR
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
configure() {
  cmake -S "$root" -B "$work/build" -DKUKU_TESTS=OFF -DKUKU_BENCH=OFF "$@" 2>&1
}
for case in "SDL2 SDL2 (libsdl2-dev)" "X11 Xlib (libx11-dev)"; do
  package=${case%% *}
  named=${case#* }
  rm -rf "$work/build"
  if out=$(configure -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON); then
    fail "configure without $package succeeds"
  fi
  # CMake wraps its messages: the sentence is read with its lines joined.
  said=$(printf '%s' "$out" | tr -s ' \n' '  ')
  case "$said" in
    *"the window front end needs $named: install them"*"-DKUKU_WINDOW=OFF"*) ;;
    *) fail "configure without $package does not say what is missing and how to do without: $out" ;;
  esac
  rm -rf "$work/build"
  out=$(configure -DCMAKE_DISABLE_FIND_PACKAGE_$package=ON -DKUKU_WINDOW=OFF) ||
    fail "configure without $package and with -DKUKU_WINDOW=OFF fails: $out"
  targets=$(cmake --build "$work/build" --target help 2>&1)
  case "$targets" in *" kuku-window"*) fail "kuku-window is built with -DKUKU_WINDOW=OFF" ;; esac
  case "$targets" in *" kuku"*) ;; *) fail "kuku is not built with -DKUKU_WINDOW=OFF: $targets" ;; esac
done
exit $status
