#!/usr/bin/env bash
# wine_window.sh WIDTHxHEIGHT WINE PROGRAM [ARGUMENT]...: runs a Windows PROGRAM under WINE on an
# X display of its own (Xvfb of that size, no window manager), so that a window test needs no
# desktop and every run sees the same screen. Wine's desktop belongs to the first program of a
# prefix and keeps the display that program had, so the window tests use a prefix of their own
# (WINEPREFIX-window, made at the first run), whose Wine is ended before the display goes.
set -euo pipefail
size=$1
wine=$2
shift 2
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}-window"
wineserver="$(dirname "$wine")/wineserver"
work=$(mktemp -d)
# -noreset: a server that resets when its last client leaves refuses the one connecting then.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap '"$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true;
      kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
"$wineserver" -k 2>/dev/null || true  # a Wine of this prefix left on another display
"$wineserver" -w 2>/dev/null || true
[[ -d $WINEPREFIX ]] || "$wine" wineboot -i >/dev/null 2>&1
"$wine" "$@"
