#!/usr/bin/env bash
# The window front end's figures, on a headless X server:
#   bench/window/run.sh [BUILD_DIR]
# the compose and present benchmarks, then the peak memory (maximum resident
# set) of a whole run of kuku --window: start-up, a wrong answer with its two
# bells, F1, Y and the final key.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")
export SDL_AUDIODRIVER=dummy

"$build/bench/window/kuku_window_bench"

/usr/bin/time -f '%M' -o "$work/rss" "$build/src/kuku" --window </dev/null &
kuku=$!
id=$(timeout 10 xdotool search --sync --onlyvisible --name '^kuku$' | head -n1)
timeout 10 xdotool windowfocus --sync "$id"
timeout 20 xdotool key --delay 100 9 9 Return
sleep 1
timeout 10 xdotool key --delay 100 F1 shift+y space
wait $kuku
echo "kuku --window, peak resident memory: $(cat "$work/rss") KiB"
