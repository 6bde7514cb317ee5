#!/usr/bin/env bash
# Makes a real emulator write a state of the test cartridge, edits the state with a given
# command, has the same emulator load the edited state and checks what the CPU then reads in the
# work RAM; then the same for a rewrite without edits. Runs under an Xvfb of its own.
#
# check_emulator.sh --emulator fceux-slot|fceux-lua|mednafen|nestopia --rom ROM
#                   --patch PATCH_STATE --check WRAM_CHECK [--shim REFRESH_RATE_SHIM]
#                   [--edit COMMAND] [--expect OFFSET=VALUE]... [--rewrite COMMAND]
#                   [--rewrite-expect OFFSET=VALUE]... [--keep DIR]
#
# COMMAND is run by bash with "{}" replaced by the state file's path (appended when absent).
# --edit must set the --expect bytes (default: patch_state setting them); --rewrite must write the
# state back without edits (default: patch_state with no bytes), changing at most the
# --rewrite-expect bytes. Offsets are work RAM offsets.
# Exit status: 0 every check held, 1 a check failed, 2 bad usage or an emulator that misbehaved.
set -euo pipefail

emulator="" rom="" patch="" check="" shim="" edit="" rewrite="" keep=""
expect=()
rewrite_expect=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --emulator) emulator="$2"; shift 2 ;;
    --rom) rom="$2"; shift 2 ;;
    --patch) patch="$2"; shift 2 ;;
    --check) check="$2"; shift 2 ;;
    --shim) shim="$2"; shift 2 ;;
    --edit) edit="$2"; shift 2 ;;
    --expect) expect+=("$2"); shift 2 ;;
    --rewrite) rewrite="$2"; shift 2 ;;
    --rewrite-expect) rewrite_expect+=("$2"); shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "check_emulator: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$emulator" || -z "$rom" || -z "$patch" || -z "$check" ]]; then
  echo "check_emulator: --emulator, --rom, --patch and --check are required" >&2
  exit 2
fi
[[ ${#expect[@]} -eq 0 ]] && expect=(0x1C=0x5A 0x100=0x00 0x2EF=0xC3)
[[ -z "$edit" ]] && edit="$patch {} ${expect[*]}"
[[ -z "$rewrite" ]] && rewrite="$patch {}"
# A byte the cartridge never writes after reset, set before the rewrite without edits: it shows
# that the emulator loaded that state rather than running the cartridge from reset.
marker=0x1F00=0x5A

export PATH="$PATH:/usr/games"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
xvfb_pid=""
emulator_pid=""
cleanup() {
  [[ -n "$emulator_pid" ]] && kill "$emulator_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep" && cp -r "$work"/. "$keep"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "check_emulator: $emulator: $*" >&2; exit 1; }
broken() { echo "check_emulator: $emulator: $*" >&2; exit 2; }
say() { echo "check_emulator: $emulator: $*"; }

# The emulators name their files after the cartridge file.
cp "$rom" "$work/wram.nes"
rom="$work/wram.nes"

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || broken "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

run_edit() {  # COMMAND STATE
  local command="${1//\{\}/$2}"
  [[ "$command" == "$1" ]] && command="$1 $2"
  bash -c "$command" >"$work/edit.log" 2>&1 || { cat "$work/edit.log" >&2; fail "the edit command failed: $command"; }
}

fresh_home() {
  export HOME="$work/home"
  rm -rf "$HOME"
  mkdir -p "$HOME/.fceux/fcs" "$HOME/.fceux/sav" \
    "$HOME/.local/share/nestopia/state" "$HOME/.local/share/nestopia/save"
}

# --- FCEUX: Lua drives it; a slot state is written at close (--savestate 0, zlib), a Lua state
# through savestate.persist (stored); the Lua script dumps what the CPU reads.
fceux_run() {  # extra options...
  timeout -k 5 60 fceux --sound 0 --loadlua "$here/fceux_run.lua" "$@" "$rom" \
    >>"$work/fceux.log" 2>&1 || broken "fceux ended with status $? (log: $(tail -n3 "$work/fceux.log"))"
}

fceux_save() {  # STATE
  fresh_home
  if [[ "$emulator" == fceux-slot ]]; then
    fceux_run --savestate 0
    cp "$HOME/.fceux/fcs/wram.fc0" "$1"
  else
    TARN_SAVE="$1" fceux_run --savestate 10
  fi
}

fceux_load() {  # STATE DUMP
  fresh_home
  if [[ "$emulator" == fceux-slot ]]; then
    cp "$1" "$HOME/.fceux/fcs/wram.fc0"
    TARN_DUMP="$2" fceux_run --loadstate 0 --savestate 10
  else
    TARN_LOAD="$1" TARN_DUMP="$2" fceux_run --savestate 10
  fi
}

# --- Mednafen: -autosave 1 writes the .mca at exit (SIGTERM, sent by timeout) and loads it at
# start; the battery file written at exit shows the copy loop's work.
mednafen_run() {
  local status=0
  timeout -s TERM -k 5 5 mednafen -autosave 1 -sound 0 "$rom" >>"$work/mednafen.log" 2>&1 || status=$?
  [[ $status -eq 0 || $status -eq 124 ]] || broken "mednafen ended with status $status"
}

mednafen_save() {  # STATE
  fresh_home
  mednafen_run
  local mca=("$HOME"/.mednafen/mcs/wram.*.mca)
  [[ -f "${mca[0]}" ]] || broken "mednafen wrote no .mca"
  cp "${mca[0]}" "$1"
  basename "${mca[0]}" >"$work/mca_name"
}

mednafen_load() {  # STATE DUMP
  fresh_home
  mkdir -p "$HOME/.mednafen/mcs"
  cp "$1" "$HOME/.mednafen/mcs/$(cat "$work/mca_name")"
  mednafen_run
  local sav=("$HOME"/.mednafen/sav/wram.*.sav)
  [[ -f "${sav[0]}" ]] || fail "mednafen wrote no battery file"
  cp "${sav[0]}" "$2"
}

# --- Nestopia (FLTK): its window takes no synthetic keys under Xvfb, so the harness uses its
# File menu (Quick Save / Quick Load slot 0, Quit) with the mouse. SDL's dummy audio keeps it
# from waiting on a sound device; the shim gives SDL a refresh rate.
nestopia_start() {
  [[ -n "$shim" ]] || broken "nestopia needs --shim"
  SDL_AUDIODRIVER=dummy LD_PRELOAD="$shim" nestopia "$rom" >>"$work/nestopia.log" 2>&1 &
  emulator_pid=$!
  window=""
  for _ in $(seq 100); do
    window="$(xdotool search --pid "$emulator_pid" --name wram 2>/dev/null | head -n1 || true)"
    [[ -n "$window" ]] && break
    kill -0 "$emulator_pid" 2>/dev/null || broken "nestopia died at start ($(tail -n2 "$work/nestopia.log"))"
    sleep 0.2
  done
  [[ -n "$window" ]] || broken "no nestopia window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$X top=$Y
  sleep 2
}

nestopia_menu() {  # ITEM_Y [SUBMENU]: opens File, picks the item at ITEM_Y below the window top
  xdotool mousemove $((left + 21)) $((top + 11)) click 1
  sleep 0.5
  if [[ $# -gt 1 ]]; then
    xdotool mousemove $((left + 49)) $((top + $1))
    sleep 0.7
    xdotool mousemove $((left + 194)) $((top + $1)) click 1
  else
    xdotool mousemove $((left + 23)) $((top + $1)) click 1
  fi
  sleep 0.5
}

nestopia_quit() {
  nestopia_menu 245
  for _ in $(seq 50); do
    kill -0 "$emulator_pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$emulator_pid" 2>/dev/null; then
    kill "$emulator_pid"
    broken "nestopia did not quit"
  fi
  wait "$emulator_pid" || true
  emulator_pid=""
}

nestopia_save() {  # STATE
  fresh_home
  nestopia_start
  nestopia_menu 119 slot0
  local state="$HOME/.local/share/nestopia/state/wram_0.nst"
  for _ in $(seq 50); do
    [[ -s "$state" ]] && break
    sleep 0.2
  done
  nestopia_quit
  [[ -s "$state" ]] || broken "nestopia wrote no quick save"
  cp "$state" "$1"
}

nestopia_load() {  # STATE DUMP
  fresh_home
  cp "$1" "$HOME/.local/share/nestopia/state/wram_0.nst"
  nestopia_start
  nestopia_menu 98 slot0
  sleep 2
  nestopia_quit
  local sav="$HOME/.local/share/nestopia/save/wram.sav"
  [[ -f "$sav" ]] || fail "nestopia wrote no battery file"
  cp "$sav" "$2"
}

case "$emulator" in
  fceux-slot | fceux-lua) save=fceux_save load=fceux_load ;;
  mednafen) save=mednafen_save load=mednafen_load ;;
  nestopia) save=nestopia_save load=nestopia_load ;;
  *) echo "check_emulator: unknown emulator $emulator" >&2; exit 2 ;;
esac

start_display
$save "$work/original.state"
say "the emulator wrote a $(stat -c %s "$work/original.state")-byte state"
cp "$work/original.state" "$work/kind.state"
say "kind: $("$patch" "$work/kind.state")"
cmp -s "$work/original.state" "$work/kind.state" && say "a rewrite without edits gives the same bytes" ||
  say "a rewrite without edits gives other bytes ($(stat -c %s "$work/kind.state") bytes)"

# The state as written must hold the cartridge's pattern, as the emulator read it back.
$load "$work/original.state" "$work/seen_original.bin"
"$check" "$work/seen_original.bin" || fail "the unedited state does not give the pattern"

# The edited state: the CPU reads the new bytes at $6000+N (and copies them to $7000+N); every
# other byte of the work RAM keeps the pattern.
cp "$work/original.state" "$work/edited.state"
run_edit "$edit" "$work/edited.state"
$load "$work/edited.state" "$work/seen_edited.bin"
"$check" "$work/seen_edited.bin" "${expect[@]}" || fail "the edited state did not load as edited"
say "edited state loaded: $(stat -c %s "$work/edited.state") bytes, ${expect[*]} seen by the CPU"

# The rewrite without edits, of a state that holds the marker byte.
cp "$work/original.state" "$work/rewritten.state"
"$patch" "$work/rewritten.state" "$marker" >/dev/null
run_edit "$rewrite" "$work/rewritten.state"
$load "$work/rewritten.state" "$work/seen_rewritten.bin"
"$check" "$work/seen_rewritten.bin" "$marker" ${rewrite_expect[@]+"${rewrite_expect[@]}"} || fail "the rewritten state did not load intact"
say "rewritten state loaded with the pattern intact"
say "every check held"
