#!/usr/bin/env bash
# x_window.sh TARN ICON.png XDND_DROP: the window that tarn opens on an X display carries the
# program's icon (_NET_WM_ICON), pixel for pixel the icon the build draws for the desktop at that
# size, and loads a file dropped on it from a file manager (XDND_DROP, through the XDND
# protocol) as "(1)" would: after its "Press any key", the title names the file.
set -euo pipefail
tarn=$1
icon=$2
xdnd_drop=$3
source "$(dirname "$0")/../emulators/wait_for.sh"
work=$(mktemp -d)
# -noreset: a server that resets when its last client leaves refuses the one connecting then.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
tarn_pid=""
# The check is over when this runs: nothing is left to shut down gently.
trap 'kill -KILL $tarn_pid $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for 30 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
printf '{Enter}' >"$work/keys"  # past the welcome screen to the main menu
cp "$(dirname "$0")/../../samples/demo.st1" "$work/dropped.st1"
SDL_AUDIODRIVER=dummy "$tarn" --keys "$work/keys" &
tarn_pid=$!
found_window() { xdotool search --pid "$tarn_pid" --name tarn >"$work/window" 2>/dev/null; }
wait_for 30 found_window || { echo "no tarn window appeared"; exit 1; }
window=$(head -n1 "$work/window")
xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/property"
python3 - "$work/property" "$icon" <<'PYTHON'
import struct, sys, zlib

def png_argb(path):
    """The pixels of an 8-bit RGB or RGBA PNG as opaque 0xAARRGGBB values."""
    data = open(path, 'rb').read()
    at, chunks, size = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and colour in (2, 6), 'an 8-bit RGB or RGBA PNG'
            size, channels = (width, height), 3 if colour == 2 else 4
        elif kind == b'IDAT':
            chunks += body
        at += 12 + length
    raw, stride = zlib.decompress(chunks), size[0] * channels
    rows, previous = [], bytearray(stride)
    for y in range(size[1]):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up, corner = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1: line[x] = (line[x] + left) & 255
            elif kind == 2: line[x] = (line[x] + up) & 255
            elif kind == 3: line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return size, [0xFF000000 | r << 16 | g << 8 | b
                  for line in rows for r, g, b in zip(line[0::channels], line[1::channels], line[2::channels])]

text = open(sys.argv[1]).read()
if '=' not in text:
    sys.exit('the window has no icon: ' + text.strip())
values = [int(v, 0) for v in text.split('=', 1)[1].replace(',', ' ').split()]
(width, height), expected = png_argb(sys.argv[2])
shown = values[2:2 + width * height]
if values[:2] != [width, height] or shown != expected:
    sys.exit(f'the window icon is {values[0]} x {values[1]}, not the {width} x {height} one drawn '
             f'for the desktop ({sum(a != b for a, b in zip(shown, expected))} pixels differ)')
print(f'the window carries the {width} x {height} icon')
PYTHON

"$xdnd_drop" "$window" "$work/dropped.st1" || { echo "the window did not take the drop"; exit 1; }
# A space answers "Press any key" once the file is loaded; before that the main menu drops it.
loaded() {
  xdotool key --window "$window" space
  [[ "$(xdotool getwindowname "$window")" == "tarn - dropped.st1" ]]
}
wait_for 30 loaded || { echo "the dropped file was not loaded: $(xdotool getwindowname "$window")"; exit 1; }
echo "the window loaded the file dropped on it"
