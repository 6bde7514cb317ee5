#!/usr/bin/env bash
# with_x_display.sh WIDTHxHEIGHT COMMAND...: runs COMMAND on an X display of its own (Xvfb, no
# window manager) of that size, so that a window test needs no desktop and every run sees the
# same screen. Used for the Win32 window under Wine.
set -euo pipefail
size=$1
shift
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n1 "$work/display")" "$@"
