#!/usr/bin/env bash
# fullscreen_window.sh TARN: on an X display without a window manager, which carries out no
# switch to full screen, `tarn --fullscreen` must still cover the whole screen, so that the
# picture SDL draws for the screen's size is not cut at the right and the bottom.
set -euo pipefail
tarn=$1
work=$(mktemp -d)
# -noreset: a server that resets when its last client leaves refuses the one connecting then.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $tarn_pid $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
tarn_pid=""
# Each wait has a bound that a loaded machine stays well within.
for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
SDL_AUDIODRIVER=dummy "$tarn" --fullscreen &
tarn_pid=$!
window=""
for _ in $(seq 300); do
  window=$(xdotool search --pid "$tarn_pid" --name tarn 2>/dev/null | head -n1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no tarn window appeared"; exit 1; }
# The window may be mapped before it takes the whole screen: wait for that, with a bound.
for _ in $(seq 300); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,1280,1024" ]] && break
  sleep 0.1
done
echo "window at $X,$Y, $WIDTH x $HEIGHT on a 1280 x 1024 screen"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,1280,1024" ]]
