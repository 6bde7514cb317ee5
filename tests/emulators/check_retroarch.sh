#!/usr/bin/env bash
# The live checks with the real RetroArch (Debian's retroarch) and one of its NES cores (CORE:
# Debian's Nestopia, or FCEUmm or QuickNES built from source) under an Xvfb of its own, driven by
# its network commands: tarn set --live and the editor with a key script change what the cartridge's
# code reads (its copy loop stores $6000+N at $7000+N, read back with READ_CORE_RAM); commands that
# nothing answers or that the mapping check refuses, and a RetroArch without a game, write nothing
# and leave RetroArch running; a field that the game changes between tarn's read and its write keeps
# the game's value; the editor, driven in tmux, writes nothing into a state loaded or a RetroArch
# restarted with another party between its read and its save.
#
# check_retroarch.sh --tarn TARN --core CORE --rom LIVE_ROM --pattern-rom ROM
#                    --rewrite-rom REWRITE_ROM --command UDP_COMMAND --relay UDP_RELAY [--keep DIR]
#
# LIVE_ROM is the test cartridge with the demo party (live_party.nes), ROM the plain one, whose
# pattern no save of this game can hold, REWRITE_ROM the party's that puts a field back at once
# (live_rewrite.nes). Exit status: 0 every check held, 1 a check failed,
# 2 bad usage or a RetroArch that misbehaved.
set -euo pipefail

tarn="" core="" rom="" pattern_rom="" rewrite_rom="" command="" relay="" keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tarn) tarn="$2"; shift 2 ;;
    --rom) rom="$2"; shift 2 ;;
    --pattern-rom) pattern_rom="$2"; shift 2 ;;
    --rewrite-rom) rewrite_rom="$2"; shift 2 ;;
    --command) command="$2"; shift 2 ;;
    --relay) relay="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "check_retroarch: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$tarn" || -z "$core" || -z "$rom" || -z "$pattern_rom" || -z "$rewrite_rom" || -z "$command" || -z "$relay" ]]; then
  echo "check_retroarch: --tarn, --core, --rom, --pattern-rom, --rewrite-rom, --command and --relay are required" >&2
  exit 2
fi
emulator=retroarch
source "$(dirname "$0")/live_run.sh"

# Another party made in the running game by tarn set --live (a dozen stats STAT, the gold left
# alone so that the player's gold is no conflict), then WHILE_OTHER (a command) run, and the
# game's own party put back: the other's work RAM in $other.
other_party() {  # STAT WHILE_OTHER...
  local party
  party=$(peek 0 752)
  "$tarn" set --live "retroarch:$port" party.{1,2,3,4}.{strength,agility,vitality}="$1" \
    >"$work/set.log" 2>&1 || { cat "$work/set.log" >&2; fail "tarn set --live of another party failed"; }
  wait_bytes 0x1110 "$(printf '%02X' "$1")" || fail "the other party did not land"
  other=$(peek 0 752)
  shift
  "$@"
  poke_all "$party"
  wait_bytes 0x1000 "$party" || fail "the game's own party did not come back"
}

# The state SAVE_STATE writes, once it is whole: tarn reads it as a save state, its container's
# lengths and its work RAM all there (RetroArch writes an RZIP's header last), 10 s at most.
save_state() {
  local file="$work/states/$(basename "$rom" .nes).state" deadline=$((SECONDS + 10))
  rm -f "$file"
  "$command" "$port" SAVE_STATE --no-reply
  until [[ -s "$file" ]] && "$tarn" show "$file" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || fail "RetroArch wrote no whole $(basename "$file")"
    sleep 0.1
  done
}

# A state of another party loaded between the editor's read and its save.
check_state_loaded() {
  other_party 9 save_state
  editor_edits_gold
  "$command" "$port" LOAD_STATE --no-reply
  wait_bytes 0x1000 "$other" || fail "RetroArch did not load the other party's state"
  editor_save_asked "$other" "a state loaded"
  editor_reads_again_and_saves "$other" "a state loaded"
  say "a state loaded between the editor's read and its save: asked, nothing written;" \
    "saved after reading again"
}

# RetroArch quit and started again on the same port with another party in its battery RAM (which
# the cartridge keeps), between the editor's read and its save.
check_restarted() {
  other_party 7 true
  editor_edits_gold
  poke_all "$other"
  wait_bytes 0x1000 "$other" || fail "the other party did not land"
  ra_quit
  ra_start "$rom"
  wait_bytes 0x1000 "$other" || fail "RetroArch did not start with the other party"
  editor_save_asked "$other" "RetroArch restarted"
  editor_reads_again_and_saves "$other" "RetroArch restarted"
  say "RetroArch restarted with another party between the editor's read and its save: asked," \
    "nothing written; saved after reading again"
}

# --- tarn set --live and the editor (see check_set_and_editor).
ra_start "$rom"
# The cartridge has set up its work RAM once its copy of the demo's gold (12345) is there.
wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
status=$("$command" "$port" GET_STATUS)
say "RetroArch runs: $status"
check_set_and_editor

# --- the game changes a field between tarn's read and its write (see check_game_change).
check_game_change "WRITE_CORE_RAM 98E 03 00" "READ_CORE_RAM "
ra_alive
check_live_cases

# --- another session of the game between the editor's read and its save (see editor_save_asked).
check_state_loaded
check_restarted

# --- refusals (see refused): one line each, nothing written, RetroArch still running.
before=$(peek 0 752)
hold_silent_port
refused "tarn: No emulator answers on 127.0.0.1:$silent_port: is network_cmd_enable on?" \
  set --live "retroarch:$silent_port" gold=5
# The Lua script's commands, which RetroArch does not know: it must neither answer nor crash.
refused "tarn: No emulator answers on 127.0.0.1:$port: is FCEUX running tarn's live_fceux.lua?" \
  set --live "fceux:$port" gold=5
[[ "$(peek 0 752)" == "$before" ]] || fail "a refused command changed the work RAM"
say "nothing answers: one line, nothing written, RetroArch still running"
ra_quit

ra_start "$pattern_rom"
check_mapping_refused RetroArch
ra_quit

ra_start "$rewrite_rom"
check_put_back RetroArch
ra_quit

# RetroArch's menu without a game: GET_STATUS CONTENTLESS.
ra_start
refused "tarn: RetroArch on 127.0.0.1:$port runs no game" set --live "retroarch:$port" gold=5
say "RetroArch without a game: one line, RetroArch still running"
ra_quit
say "every check held"
