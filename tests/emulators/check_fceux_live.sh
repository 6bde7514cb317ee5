#!/usr/bin/env bash
# The live checks with the real FCEUX and tarn's Lua script (live_fceux.lua, over Debian's
# lua-socket) under an Xvfb of its own: tarn set --live and the editor with a key script change
# what the cartridge's code reads (its copy loop stores $6000+N at $7000+N, read back through the
# script); a field the game changes between tarn's read and write keeps the game's value; a
# command the script does not answer, and work RAM that the mapping check refuses, write nothing
# and leave FCEUX running; the editor, driven in tmux, writes nothing into another session of the
# game that the player makes with FCEUX's keys between its read and its save (a state loaded, a
# power cycle, FCEUX quit and started again), and saves into it once it has read it again; so
# does set --json --base after show --json.
#
# check_fceux_live.sh --tarn TARN --lua LIVE_FCEUX_LUA --rom LIVE_ROM --pattern-rom ROM
#                     --rewrite-rom REWRITE_ROM --command UDP_COMMAND --relay UDP_RELAY
#                     [--link udp|files] [--keep DIR]
#
# --link files has the script answer through its command files, as it does without lua-socket.
#
# Exit status: 0 every check held, 1 a check failed, 2 bad usage or an FCEUX that misbehaved.
set -euo pipefail

tarn="" lua="" rom="" pattern_rom="" rewrite_rom="" command="" relay="" keep="" fceux_link=udp
while [[ $# -gt 0 ]]; do
  case "$1" in
    --tarn) tarn="$2"; shift 2 ;;
    --lua) lua="$2"; shift 2 ;;
    --rom) rom="$2"; shift 2 ;;
    --pattern-rom) pattern_rom="$2"; shift 2 ;;
    --rewrite-rom) rewrite_rom="$2"; shift 2 ;;
    --command) command="$2"; shift 2 ;;
    --relay) relay="$2"; shift 2 ;;
    --link) fceux_link="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "check_fceux_live: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$tarn" || -z "$lua" || -z "$rom" || -z "$pattern_rom" || -z "$rewrite_rom" || -z "$command" || -z "$relay" ]]; then
  echo "check_fceux_live: --tarn, --lua, --rom, --pattern-rom, --rewrite-rom, --command and --relay are required" >&2
  exit 2
fi
emulator=fceux
source "$(dirname "$0")/live_run.sh"

# KEY (xdotool's name) held down in FCEUX's window, as it is now, until CONDITION... holds
# (hold_key), and held again if not, 30 times at most: FCEUX drops keys that come while its
# window settles, and each key used here does no harm when it comes twice. Its window may be
# gone before the condition holds (Ctrl+Q).
fceux_key() {  # KEY CONDITION...
  local key=$1 window _
  shift
  for _ in $(seq 30); do
    "$@" && return 0
    if window=$(own_window "$fceux_pid"); then
      hold_key "$window" "$key" "$@" 2>>"$work/fceux.log" && return 0
    else
      wait_for 1 "$@" && return 0
    fi
  done
  return 1
}

# The script's status words after "S nes": the frame count, then what tells the session.
fceux_frame() { script_ask S | cut -d' ' -f3; }
fceux_session() { script_ask S | cut -d' ' -f4-; }
frames_past() { local frame; frame=$(fceux_frame) && [[ -n $frame ]] && ((frame > $1)); }
frames_below() { local frame; frame=$(fceux_frame) && [[ -n $frame ]] && ((frame < $1)); }
session_is_not() { [[ "$(fceux_session)" != "$1" ]]; }

# The other session of each case differs from the one the editor read in two fields (Frionel's
# strength and Maria's agility, not the gold the player edits): too few for the values to tell
# another game from one that moves on, so the script's status alone must tell it.
other_fields=(party.1.strength=9 party.2.agility=9)
set_other_fields() {
  "$tarn" set --live "fceux:$port" "${other_fields[@]}" >"$work/set.log" 2>&1 ||
    { cat "$work/set.log" >&2; fail "tarn set --live of the other session's fields failed"; }
  wait_bytes 0x1110 "09" || fail "the other session's fields did not land"
}

# Each case's two steps: before the editor's read, and between its read and its save (which
# leaves the other session's work RAM in $other).
save_other_state() {  # FCEUX's save-state key (I) into slot 0, the game's own party put back
  local own state
  state="$HOME/.fceux/fcs/$(basename "$rom" .nes).fc0"
  own=$(peek 0 752)
  set_other_fields
  other=$(peek 0 752)
  rm -f "$state"
  fceux_key i test -s "$state" || broken "FCEUX's key I saved no state"
  poke_all "$own"
  wait_bytes 0x1000 "$own" || fail "the game's own party did not come back"
}
load_other_state() {  # its load-state key (P), slot 0
  local before
  before=$(fceux_session)
  fceux_key p session_is_not "$before" || fail "FCEUX's key P loaded no state"
  wait_bytes 0x1000 "$other" || fail "FCEUX did not load the other session's state"
}
power_cycle() {  # its hard-reset key (Ctrl+Shift+R): the cartridge keeps its battery RAM
  local from
  other=$(peek 0 752)
  from=$(fceux_frame)
  fceux_key ctrl+shift+r frames_below "$from" || fail "FCEUX's hard-reset key did not reset it"
  wait_bytes 0x1000 "$other" || fail "the power cycle lost the battery RAM"
}
# FCEUX quit with its key (Ctrl+Q), which writes the battery file; SIGTERM does not end it.
fceux_quit() {
  fceux_key ctrl+q fceux_gone || broken "FCEUX's key Ctrl+Q did not quit it"
  wait "$fceux_pid" || true
  fceux_pid=""
}
restart_with_other_party() {
  set_other_fields
  other=$(peek 0 752)
  fceux_quit
  fceux_start "$lua" "$rom"
  wait_bytes 0x1000 "$other" || fail "FCEUX did not start again with the other party"
}

# Another session of the game between tarn's read and its save, as a player makes one with
# FCEUX's own keys (its defaults in a fresh HOME), each case on an FCEUX started afresh with the
# demo party: the save, made once the game has run past the frame of tarn's read (so that the
# frame count going back cannot tell alone), is refused (the editor asks, "n" writes nothing),
# and lands in the new session once the game is read again. CASE: what, the step before the read,
# the step between the read and the save; FORM: what, the read, the refused save, the read again
# and save.
session_cases=(
  "a state loaded with FCEUX's key|save_other_state|load_other_state"
  "a power cycle with FCEUX's key|true|power_cycle"
  "FCEUX quit with its key and started again with another party|true|restart_with_other_party"
)
save_forms=(
  "the editor's save|editor_edits_gold|editor_save_asked|editor_reads_again_and_saves"
  "set --json --base after show --json|show_base|set_from_base_refused|set_from_base_again"
)
check_other_sessions() {
  local form case how read refused again what before after read_at
  for form in "${save_forms[@]}"; do
    IFS='|' read -r how read refused again <<<"$form"
    for case in "${session_cases[@]}"; do
      IFS='|' read -r what before after <<<"$case"
      rm -f "$HOME/.fceux/sav/"*  # the battery file of the run before
      fceux_start "$lua" "$rom"
      wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"
      "$before"
      "$read"
      read_at=$(fceux_frame)
      "$after"
      wait_for 60 frames_past "$read_at" || broken "$what: the game did not run past frame $read_at"
      "$refused" "$other" "$what, $how"
      "$again" "$other" "$what, $how"
      fceux_quit
      say "$what between tarn's read and $how: refused, nothing written; saved after reading again"
    done
  done
}

# FCEUX names its files after the cartridge's, which its own HOME keeps apart.
fceux_start "$lua" "$rom"
wait_bytes 0x101C "39 30 00" || broken "the cartridge did not start"

check_set_and_editor

# The game changes a field between tarn's read and its write (over UDP, where the relay sits).
if [[ $fceux_link == udp ]]; then
  check_game_change "W 618E 03 00" "R "
  fceux_alive
fi
check_live_cases

before=$(peek 0 752)
# RetroArch's commands, which the script does not know: no answer, nothing written.
if [[ $fceux_link == udp ]]; then
  refused "tarn: No emulator answers on 127.0.0.1:$port: is network_cmd_enable on?" \
    set --live "retroarch:$port" gold=5
else
  # A script on another port: none keeps its files ready there.
  hold_silent_port
  refused "tarn: No emulator answers on 127.0.0.1:$silent_port: is FCEUX running tarn's live_fceux.lua?" \
    set --live "fceux:$silent_port" gold=5
fi
[[ "$(peek 0 752)" == "$before" ]] || fail "a refused command changed the work RAM"
say "nothing answers: one line, nothing written, FCEUX still running"
fceux_stop

check_other_sessions

fceux_start "$lua" "$pattern_rom"
check_mapping_refused FCEUX
fceux_stop

fceux_start "$lua" "$rewrite_rom"
check_put_back FCEUX
fceux_stop
say "every check held"
