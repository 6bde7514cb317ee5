#!/usr/bin/env bash
# The live checks with the real FCEUX and tarn's Lua script (live_fceux.lua, over Debian's
# lua-socket) under an Xvfb of its own: tarn set --live and the editor with a key script change
# what the cartridge's code reads (its copy loop stores $6000+N at $7000+N, read back through the
# script); a field the game changes between tarn's read and write keeps the game's value; a
# command the script does not answer, and work RAM that the mapping check refuses, write nothing
# and leave FCEUX running.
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
  unused=$(free_port)
  refused "tarn: No emulator answers on 127.0.0.1:$unused: is FCEUX running tarn's live_fceux.lua?" \
    set --live "fceux:$unused" gold=5
fi
[[ "$(peek 0 752)" == "$before" ]] || fail "a refused command changed the work RAM"
say "nothing answers: one line, nothing written, FCEUX still running"
fceux_stop

fceux_start "$lua" "$pattern_rom"
check_mapping_refused FCEUX
fceux_stop

fceux_start "$lua" "$rewrite_rom"
check_put_back FCEUX
fceux_stop
say "every check held"
