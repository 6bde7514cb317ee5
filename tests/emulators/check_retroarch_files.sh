#!/usr/bin/env bash
# RetroArch's own files with the real RetroArch (Debian's retroarch) and one of its NES cores (CORE:
# Debian's Nestopia, or FCEUmm or QuickNES built from source) under an Xvfb of its own, driven by
# its network commands SAVE_STATE, LOAD_STATE and QUIT: the .state in RZIP (the default) and plain,
# the .state1 of slot 1, the .state.auto written at quit, and the .srm battery file plain and RZIP.
# RetroArch writes each (a state holds the core's own blob, which tarn must name), tarn set edits
# it, RetroArch loads it, and the cartridge's code reads the edit (its copy loop stores $6000+N at
# $7000+N, read back with READ_CORE_RAM).
#
# check_retroarch_files.sh --tarn TARN --core CORE --rom LIVE_ROM --command UDP_COMMAND
#                          [--keep DIR]
#
# Exit status: 0 every check held, 1 a check failed, 2 bad usage or a RetroArch that misbehaved.
set -euo pipefail

tarn="" core="" rom="" command="" keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tarn) tarn="$2"; shift 2 ;;
    --rom) rom="$2"; shift 2 ;;
    --command) command="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "check_retroarch_files: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$tarn" || -z "$core" || -z "$rom" || -z "$command" ]]; then
  echo "check_retroarch_files: --tarn, --core, --rom and --command are required" >&2
  exit 2
fi
emulator=retroarch
source "$(dirname "$0")/live_run.sh"

# RetroArch names its files after the cartridge's.
cp "$rom" "$work/game.nes"
rom="$work/game.nes"

# Waits for FILE to exist with a size that holds still, 10 s at most.
wait_file() {  # FILE
  local deadline=$((SECONDS + 10)) size=-1
  while ((SECONDS < deadline)); do
    if [[ -s "$1" && "$(stat -c %s "$1")" == "$size" ]]; then
      return 0
    fi
    [[ -e "$1" ]] && size=$(stat -c %s "$1")
    sleep 0.1
  done
  fail "RetroArch wrote no $(basename "$1")"
}

# What the file is: RZIP, RASTATE, or the bare 8 KiB work RAM.
kind_of() {  # FILE
  case "$(head -c 8 "$1" | tr -d '\0\1')" in
    "#RZIPv#") echo rzip ;;
    RASTATE) echo rastate ;;
    *) [[ "$(stat -c %s "$1")" == 8192 ]] && echo raw || echo other ;;
  esac
}

# What tarn calls a state of this core: the file holds the core's own blob.
case "$(basename "$core")" in
  nestopia_libretro.so) core_state="RetroArch state (Nestopia core)" ;;
  fceumm_libretro.so) core_state="RetroArch state (FCEUmm core)" ;;
  quicknes_libretro.so) core_state="RetroArch state (QuickNES core)" ;;
  *) broken "no kind of state known for the core $core" ;;
esac
is_core_state() {  # FILE
  [[ "$("$tarn" show "$1" | head -n1)" =~ ^format\ +"$core_state"$ ]] ||
    fail "tarn does not read $(basename "$1") as a $core_state"
}

# The edit of each case: gold GOLD, Frionel's strength STRENGTH; GOLD as the bytes the game's copy
# holds.
edit_file() {  # FILE GOLD STRENGTH
  "$tarn" set --no-backup "$1" "gold=$2" "party.1.strength=$3" >"$work/set.log" 2>&1 ||
    { cat "$work/set.log" >&2; fail "tarn set $(basename "$1") failed"; }
}
gold_bytes() { printf '%02X %02X %02X' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16)); }

expect_edit() {  # WHAT GOLD STRENGTH
  wait_bytes 0x101C "$(gold_bytes "$2")" && wait_bytes 0x1110 "$(printf '%02X' "$3")" ||
    fail "$1: the game does not see the edit"
  say "$1: edited by tarn, loaded by RetroArch, the game reads gold $2 and strength $3"
}

fresh_folders() {
  rm -rf "$work/saves" "$work/states"
  mkdir -p "$work/saves" "$work/states"
}

# --- states saved with SAVE_STATE and loaded with LOAD_STATE: slot 0 in RZIP and plain, slot 1.
state_case() {  # WHAT FILE KIND GOLD SETTINGS
  fresh_folders
  EXTRA_SETTINGS="$5" ra_start "$rom"
  wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
  "$command" "$port" SAVE_STATE --no-reply
  wait_file "$work/states/$2"
  [[ "$(kind_of "$work/states/$2")" == "$3" ]] || fail "$2 is $(kind_of "$work/states/$2"), not $3"
  is_core_state "$work/states/$2"
  edit_file "$work/states/$2" "$4" 50
  [[ "$(kind_of "$work/states/$2")" == "$3" ]] || fail "tarn made $2 $(kind_of "$work/states/$2")"
  "$command" "$port" LOAD_STATE --no-reply
  expect_edit "$1 ($3)" "$4" 50
  ra_alive
  ra_quit
}
state_case ".state" game.state rzip 100001 'savestate_file_compression = "true"'
state_case ".state" game.state rastate 100002 'savestate_file_compression = "false"'
state_case ".state1" game.state1 rzip 100003 'state_slot = "1"'

# --- files written at QUIT and read at the next start: the .state.auto, the .srm.
quit_case() {  # FILE KIND GOLD SETTINGS
  fresh_folders
  EXTRA_SETTINGS="$4" ra_start "$rom"
  wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
  ra_quit
  [[ -s "$1" ]] || fail "RetroArch wrote no $(basename "$1") at quit"
  [[ "$(kind_of "$1")" == "$2" ]] || fail "$(basename "$1") is $(kind_of "$1"), not $2"
  [[ "$1" == *.srm ]] || is_core_state "$1"
  edit_file "$1" "$3" 60
  [[ "$(kind_of "$1")" == "$2" ]] || fail "tarn made $(basename "$1") $(kind_of "$1")"
  EXTRA_SETTINGS="$4" ra_start "$rom"
  expect_edit "$(basename "$1") ($2)" "$3" 60
  ra_quit
}
auto='savestate_auto_save = "true"
savestate_auto_load = "true"'
quit_case "$work/states/game.state.auto" rzip 100004 "$auto"
quit_case "$work/saves/game.srm" raw 100005 'save_file_compression = "false"'
quit_case "$work/saves/game.srm" rzip 100006 'save_file_compression = "true"'
say "every check held"
