#!/usr/bin/env bash
# The live checks with the real RetroArch and its Nestopia core (Debian's retroarch and
# libretro-nestopia) under an Xvfb of its own, driven by its network commands: tarn set --live and
# the editor with a key script change what the cartridge's code reads (its copy loop stores
# $6000+N at $7000+N, read back with READ_CORE_RAM); commands that nothing answers or that the
# mapping check refuses, and a RetroArch without a game, write nothing and leave RetroArch running;
# a field that the game changes between tarn's read and its write keeps the game's value.
#
# check_retroarch.sh --tarn TARN --rom LIVE_ROM --pattern-rom ROM --command UDP_COMMAND
#                    --relay UDP_RELAY [--keep DIR]
#
# LIVE_ROM is the test cartridge with the demo party (live_party.nes), ROM the plain one, whose
# pattern no save of this game can hold. Exit status: 0 every check held, 1 a check failed,
# 2 bad usage or a RetroArch that misbehaved.
set -euo pipefail

tarn="" rom="" pattern_rom="" command="" relay="" keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tarn) tarn="$2"; shift 2 ;;
    --rom) rom="$2"; shift 2 ;;
    --pattern-rom) pattern_rom="$2"; shift 2 ;;
    --command) command="$2"; shift 2 ;;
    --relay) relay="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "check_retroarch: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$tarn" || -z "$rom" || -z "$pattern_rom" || -z "$command" || -z "$relay" ]]; then
  echo "check_retroarch: --tarn, --rom, --pattern-rom, --command and --relay are required" >&2
  exit 2
fi
emulator=retroarch
source "$(dirname "$0")/live_run.sh"

# --- tarn set --live: gold 123456 (40 E2 01), Frionel's strength 50 (0x32) and its mirror.
ra_start "$rom"
# The cartridge has set up its work RAM once its copy of the demo's gold (12345) is there.
wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
status=$("$command" "$port" GET_STATUS)
say "RetroArch runs: $status"
"$tarn" set --live "retroarch:$port" gold=123456 party.1.strength=50 >"$work/set.log" 2>&1 ||
  { cat "$work/set.log" >&2; fail "tarn set --live failed"; }
wait_bytes 0x101C "40 E2 01" && wait_bytes 0x1110 "32" && wait_bytes 0x1120 "32" ||
  fail "the cartridge's code does not read what set --live wrote"
say "set --live: the game's code reads gold 123456 and strength 50"
ra_alive

# --- the editor with a key script: gold 654321 (F1 FB 09), Maria's strength 60 (0x3C).
printf '%s' "{Enter} 21654321{Enter} 32{Down*2}{Enter}60{Enter}{Esc}53 4" >"$work/keys"
"$tarn" --headless --live "retroarch:$port" --keys "$work/keys" --text "$work/editor.txt" ||
  { cat "$work/editor.txt" >&2; fail "the editor ended with status $?"; }
wait_bytes 0x101C "F1 FB 09" && wait_bytes 0x1150 "3C" && wait_bytes 0x1160 "3C" ||
  fail "the cartridge's code does not read what the editor saved"
wait_bytes 0x1110 "32" || fail "the editor's save undid set --live's strength"
say "editor --live: the game's code reads gold 654321 and Maria's strength 60"
ra_alive

# --- the game changes a field between tarn's read and its write (see check_game_change).
check_game_change "WRITE_CORE_RAM 98E 03 00" "READ_CORE_RAM "
ra_alive

# --- refusals: one line each, nothing written, RetroArch still running.
refused() {  # EXPECTED_LINE TARN_ARGUMENTS...
  local expected="$1" status=0
  shift
  "$tarn" "$@" >"$work/refused.out" 2>"$work/refused.err" || status=$?
  [[ $status -eq 1 ]] || fail "tarn $* ended with status $status, not 1"
  [[ "$(cat "$work/refused.err")" == "$expected" ]] ||
    fail "tarn $* said: $(cat "$work/refused.err") (expected: $expected)"
  [[ ! -s "$work/refused.out" ]] || fail "tarn $* printed: $(cat "$work/refused.out")"
  ra_alive
}
before=$(peek 0 752)
unused=$(free_port)
refused "tarn: No emulator answers on 127.0.0.1:$unused: is network_cmd_enable on?" \
  set --live "retroarch:$unused" gold=5
# The Lua script's commands, which RetroArch does not know: it must neither answer nor crash.
refused "tarn: No emulator answers on 127.0.0.1:$port: is FCEUX running tarn's live_fceux.lua?" \
  set --live "fceux:$port" gold=5
[[ "$(peek 0 752)" == "$before" ]] || fail "a refused command changed the work RAM"
say "nothing answers: one line, nothing written, RetroArch still running"
ra_quit

ra_start "$pattern_rom"
wait_bytes 0x1000 "03 0A 11" || broken "the cartridge did not start"
before=$(peek 0 752)
refused "tarn: RetroArch on 127.0.0.1:$port: the addresses do not hold this game's work RAM (gold 14012103 is over 9999999); nothing is written" \
  set --live "retroarch:$port" gold=5
[[ "$(peek 0 752)" == "$before" ]] || fail "the refused command changed the work RAM"
say "the mapping check refuses another cartridge's RAM: nothing written, RetroArch still running"
ra_quit

# RetroArch's menu without a game: GET_STATUS CONTENTLESS.
ra_start
refused "tarn: RetroArch on 127.0.0.1:$port runs no game" set --live "retroarch:$port" gold=5
say "RetroArch without a game: one line, RetroArch still running"
ra_quit
say "every check held"
