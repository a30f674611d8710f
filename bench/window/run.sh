#!/usr/bin/env bash
# The window front end's figures, on a headless X server of 1920 x 1080 (and
# one of 3840 x 2160 for full screen on 4K, and one of 1920 x 1080 with
# openbox):
#   bench/window/run.sh BUILD_DIR [OTHER_BUILD_DIR...]
# for each build, the compose, scale and present benchmarks, then the whole program
# from outside, without a window manager and under openbox: the first
# complete frame (median of 10 starts) beside xclock's map, the wake-ups in
# 10 s of waiting for a key with sound on, and the peak memory of a session
# beside xclock's. More than one build puts their figures side by side in one
# run.
set -euo pipefail
[ $# -ge 1 ] || set -- build
session_bench=$1/bench/window/kuku_window_session_bench
work=$(mktemp -d)
servers=()
trap 'kill "${servers[@]}" 2>/dev/null; wait "${servers[@]}" 2>/dev/null; cat "$work"/xvfb-*.log >&2; rm -rf "$work"' EXIT
# Starts an X server of $1 pixels; its display goes in the variable named $2.
# Kept as it is when its last client leaves: reset, it turns away the next
# benchmark's window for a moment.
start_x() {
  exec 3<>"$work/display-$2"
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp >"$work/xvfb-$2.log" 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display-$2" ] && break
    sleep 0.1
  done
  exec 3>&-
  printf -v "$2" ':%s' "$(head -n1 "$work/display-$2")"
}
start_x 1920x1080 display
start_x 3840x2160 display_4k
start_x 1920x1080 display_wm
# openbox with its own settings, and once it shows the windows it is given:
# it names itself on the root window a while before.
DISPLAY=$display_wm HOME=$work openbox --sm-disable >"$work/xvfb-openbox.log" 2>&1 &
servers+=($!)
for _ in $(seq 100); do
  DISPLAY=$display_wm xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
for _ in $(seq 20); do
  DISPLAY=$display_wm xlogo -name kuku-bench-probe 2>/dev/null &
  probe=$!
  shown=$(DISPLAY=$display_wm timeout 1 xdotool search --sync --onlyvisible --classname kuku-bench-probe || true)
  kill $probe
  wait $probe 2>/dev/null || true
  [ -n "$shown" ] && break
done
export DISPLAY=$display
# The sessions' drills kept apart from the user's own record (make bench names a folder).
export XDG_DATA_HOME=${XDG_DATA_HOME:-$work/record}
# Sound on: a device that plays in real time, as a sound card does.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

for build in "$@"; do
  echo "== kuku --window of $build"
  "$build/bench/window/kuku_window_bench" --benchmark_min_time=0.5 --benchmark_filter=-full_screen_4k
  DISPLAY=$display_4k "$build/bench/window/kuku_window_bench" --benchmark_min_time=0.5 \
    --benchmark_filter=full_screen_4k
  echo "-- without a window manager"
  "$session_bench" "$build/src/kuku" 10
  echo "-- under openbox"
  DISPLAY=$display_wm "$session_bench" "$build/src/kuku" 10
done
