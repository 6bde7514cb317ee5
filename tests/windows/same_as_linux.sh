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
compare() {  # WHAT LINUX WINDOWS [may-be-empty]
  local what=$1 linux=$2 windows=$3
  if [[ ! -e $linux || (! -s $linux && -z ${4:-}) ]] || ! cmp -s "$linux" "$windows"; then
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
# The batch commands on the demo and on an emulator's state: the same output, the same files.
batch() {  # FOLDER BUILD...: show, set, show again of both files in FOLDER
  local folder=$1
  shift
  mkdir -p "$folder"
  cp "$source_dir/$demo" "$folder/demo.st1"
  cp "$source_dir/tests/fixtures/states/fceux_slot.fc0" "$folder/state.fc0"
  (cd "$folder" && for file in demo.st1 state.fc0; do
    "$@" show "$file" --json >"$file.before.json" 2>&1 || true
    "$@" show "$file" >"$file.before.txt" 2>&1 || true
    "$@" set "$file" gold=4242 party.3.weapon.sword.level=99 inventory.5="long sword" \
      >"$file.set.out" 2>&1 || true
    "$@" set "$file" gold=0 >"$file.refused.out" 2>&1 || true
    "$@" show "$file" --json >"$file.after.json" 2>&1 || true
  done)
}
batch "$work/linux/batch" "$linux_tarn"
batch "$work/windows/batch" "$wine" "$windows_tarn"
for file in demo.st1 state.fc0; do
  for output in "$file" "$file.bak" "$file.before.json" "$file.before.txt" "$file.set.out" \
    "$file.refused.out" "$file.after.json"; do
    compare "batch $output" "$work/linux/batch/$output" "$work/windows/batch/$output" \
      may-be-empty
  done
done

if ! cmp -s "$source_dir/$demo" "$work/linux/whole_session/$demo"; then
  echo "same: ${#screens[@]} screens, the saved session, and show and set on the demo and an FCEUX state"
else
  echo "the session saved nothing: its key script no longer reaches the save"
  status=1
fi
exit $status
