#!/usr/bin/env bash
# The window front end's figures, on a headless X server of 1920 x 1080:
#   bench/window/run.sh BUILD_DIR [OTHER_BUILD_DIR...]
# for each build, the compose and present benchmarks, then the whole program
# from outside: the first complete frame (median of 10 starts), the wake-ups
# in 10 s of waiting for a key with sound on, and the peak memory of a
# session. More than one build puts their figures side by side in one run.
set -euo pipefail
[ $# -ge 1 ] || set -- build
session_bench=$1/bench/window/kuku_window_session_bench
work=$(mktemp -d)
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")
# Sound on: a device that plays in real time, as a sound card does.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

for build in "$@"; do
  echo "== kuku --window of $build"
  "$build/bench/window/kuku_window_bench" --benchmark_min_time=0.5
  "$session_bench" "$build/src/kuku" 10
done
