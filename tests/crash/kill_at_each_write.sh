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

pwrite_held() {  # the tracee sits in a tracing stop at the entry of pwrite64 (x86_64: 18)
  local pid=$1
  [[ -r /proc/$pid/stat ]] || return 1
  [[ $(awk '{print $3}' "/proc/$pid/stat") == t ]] || return 1
  [[ $(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null) == 18 ]]
}

mixed=0
points=0
for ((n = 1; n <= 200; n++)); do
  cp "$old" game.st1
  rm -f game.st1.tarn-journal game.st1.bak game.st1.tarn-lock
  strace -o /dev/null -e trace=pwrite64 -e "inject=pwrite64:delay_enter=5000000:when=$n" \
    "$tarn" --headless --keys save.keys >/dev/null 2>&1 &
  tracer=$!
  held=
  for ((wait = 0; wait < 300; wait++)); do
    tracee=$(pgrep -P "$tracer" || true)
    if [[ -n $tracee ]] && pwrite_held "$tracee" && sleep 0.1 && pwrite_held "$tracee"; then
      held=$tracee
      break
    fi
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z $held ]]; then
    wait "$tracer" || true
    break  # the save makes fewer than n writes
  fi
  # The kill is pending in the held tracee first; then strace goes, which releases the hold at
  # once instead of sitting out its delay. A tracee let go with a kill pending never makes the
  # system call it was stopped at: the kernel skips it for the fatal signal.
  kill -KILL "$held"
  kill -KILL "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  # Dead once it is a zombie (its files closed, its lock gone), whenever its new parent reaps it.
  while [[ -e /proc/$held ]] && [[ $(awk '{print $3}' "/proc/$held/stat" 2>/dev/null) != Z ]]; do
    sleep 0.01
  done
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
