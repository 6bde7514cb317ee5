#!/usr/bin/env bash
# Kills the real program (SIGKILL) in the middle of a save, at each of its positioned writes in
# turn, and loads the file again afterwards: the file must then hold exactly its old bytes or
# exactly the saved ones, never a mix. strace holds the Nth write at its entry while the kill
# comes, so the kill lands between two writes of the save.
# Every write of the save (counted in a save without a kill) must be a kill point reached.
# Usage: kill_at_each_write.sh TARN [--no-reload] [--in FOLDER]   (--no-reload: judge the file as
# the kill left it, for a program without a journal; --in: work in a folder of FOLDER, as on
# another file system)
set -euo pipefail
tarn=$(realpath "$1")
shift
reload=yes
parent=${TMPDIR:-/tmp}
while [[ $# -gt 0 ]]; do
  case $1 in
    --no-reload) reload=no ;;
    --in) parent=$2; shift ;;
  esac
  shift
done
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/tests/crash/kill_at_write.sh"
work=$(mktemp -d "$parent/kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

old="$source_dir/samples/demo.st1"
# Load, set the gold, the first member's strength and the first inventory slot, save, quit.
printf '%s' "{Enter}1$work/game.st1{Enter} 21777{Enter} 31{Down*2}{Enter}61{Enter}{Esc}2{Enter}{Enter}{Esc}53 4" >save.keys
printf '%s' "{Enter}1$work/game.st1{Enter} 4" >load.keys

cp "$old" game.st1
strace -f -o writes.log -e trace=pwrite64 "$tarn" --headless --keys save.keys >/dev/null 2>&1 || true
writes=$(grep -c 'pwrite64(' writes.log || true)
rm -f game.st1.bak
cp game.st1 new.st1
if cmp -s new.st1 "$old"; then
  echo "kill_at_each_write: the save changed nothing" >&2
  exit 1
fi

mixed=0
points=0
for ((n = 1; n <= 200; n++)); do
  cp "$old" game.st1
  rm -f game.st1.tarn-journal game.st1.bak game.st1.tarn-lock
  kill_at_write "$n" "$tarn" --headless --keys save.keys || break  # fewer than n writes
  points=$((points + 1))
  if [[ $reload == yes ]]; then
    "$tarn" --headless --keys load.keys >/dev/null 2>&1 || true
  fi
  if cmp -s game.st1 "$old"; then
    verdict=old
  elif cmp -s game.st1 new.st1; then
    verdict=new
  else
    verdict=MIXED
    mixed=$((mixed + 1))
  fi
  echo "kill before write $n: $verdict"
done
echo "kill_at_each_write: $mixed mixed files out of $points kill points of $writes writes"
[[ $points -gt 0 && $points -eq $writes && $mixed -eq 0 ]]
