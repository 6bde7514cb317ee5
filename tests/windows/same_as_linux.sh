#!/usr/bin/env bash
# Runs the Linux tarn and tarn.exe under wine64 through the same key scripts, headless, and
# compares what they leave byte for byte: the screenshot and the text dump of every main screen,
# and the save state after a whole session of edits. Each run starts in a folder of its own that
# holds a copy of the demo save state, so that both see the same relative paths.
# Usage: same_as_linux.sh LINUX_TARN WINDOWS_TARN_EXE
set -euo pipefail
linux_tarn=$(realpath "$1")
windows_tarn=$(realpath "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

demo=samples/demo.st1
loaded="x1$demo{Enter} "
# name, then the keys; the runs end where the program waits for a key the script does not have.
screens=(
  "welcome|"
  "main_menu|x"
  "file_prompt|x1samples/demo"
  "file_loaded|x1$demo{Enter}"
  "edit_menu|${loaded}2"
  "gold_editor|${loaded}21"
  "inventory|${loaded}22"
  "inventory_with_picker|${loaded}22{Down*3}{Right}{Enter}{Down*7}"
  "stats_editor|${loaded}232{Down*2}"
  "weapon_skills|${loaded}242"
  "magic_skills|${loaded}2432{Down*3}{Right}"
  "file_saved|${loaded}3"
  "bad_file_name|x1game?.st1{Enter}"
  "file_not_found|x1missing.st1{Enter}"
)
# The README's session with the gold changed too: gold, a statistic, saved, then quit.
session="${loaded}21123456{Enter} 232{Down*2}{Enter}50{Enter}{Esc}53 4"

# Runs one build in a fresh folder with the keys; leaves screen.png, screen.txt and the state.
run() {
  local folder=$1 keys=$2
  shift 2
  mkdir -p "$folder/samples"
  cp "$source_dir/$demo" "$folder/$demo"
  printf '%s' "$keys" >"$folder/keys.txt"
  (cd "$folder" && "$@" --headless --keys keys.txt --screenshot screen.png --text screen.txt \
    >/dev/null 2>&1) || true
}

status=0
compare() {
  local what=$1 linux=$2 windows=$3
  if [[ ! -s $linux ]] || ! cmp -s "$linux" "$windows"; then
    echo "differs: $what ($linux, $windows)"
    status=1
  fi
}

for entry in "${screens[@]}" "whole_session|$session"; do
  name=${entry%%|*}
  keys=${entry#*|}
  run "$work/linux/$name" "$keys" "$linux_tarn"
  run "$work/windows/$name" "$keys" "$wine" "$windows_tarn"
  for file in screen.png screen.txt "$demo"; do
    compare "$name $file" "$work/linux/$name/$file" "$work/windows/$name/$file"
  done
done
if ! cmp -s "$source_dir/$demo" "$work/linux/whole_session/$demo"; then
  echo "same: ${#screens[@]} screens and the saved session"
else
  echo "the session saved nothing: its key script no longer reaches the save"
  status=1
fi
exit $status
