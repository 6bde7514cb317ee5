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
  # Nestopia ends at no signal but KILL.
  [[ -n "$emulator_pid" ]] && kill -KILL "$emulator_pid" 2>/dev/null || true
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

source "$here/wait_for.sh"
source "$here/keys.sh"
running() { kill -0 "$emulator_pid" 2>/dev/null; }
stopped() { ! running; }

# press KEY COMMAND...: holds KEY down in the emulator's window until COMMAND succeeds (hold_key),
# holds it again if not, 30 times at most: the emulators drop the keys that come while their
# window is still settling, and may make their window anew (which takes the focus with it): each
# time the window is looked up again. A key's answer may be the emulator's end (Alt+Q), its
# window gone first. Every key used here may come twice.
press() {
  local key=$1 _
  shift
  for _ in $(seq 30); do
    wait_for 10 answered_or_window "$@" || broken "the $emulator_name window went away"
    "$@" && return 0
    hold_key "$window" "$key" "$@" 2>>"$emulator_log" && return 0
  done
  return 1
}
answered_or_window() { "$@" || find_window; }

# The emulators name their files after the cartridge file.
cp "$rom" "$work/wram.nes"
rom="$work/wram.nes"

# The emulators see only the fonts of fonts.conf (one family, whatever the machine's fonts and
# its fontconfig are), and none of the user's toolkit settings.
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[[ -f "$font" ]] || broken "$font is missing (bash scripts/setup.sh --tests installs it)"
export FONTCONFIG_FILE="$here/fonts.conf"
unset FONTCONFIG_PATH GTK_THEME GTK2_RC_FILES QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME \
  QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR GDK_SCALE GDK_DPI_SCALE FCEUX_HOME MEDNAFEN_HOME \
  XDG_CONFIG_DIRS XDG_DATA_DIRS XDG_RUNTIME_DIR WAYLAND_DISPLAY
# SDL's video on the X display alone: an emulator that fails to reach it ends, where SDL would
# run it on its offscreen driver, windowless and deaf to keys. No sound device either.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# The display: no auto-repeat (-r), so that a key held down is one press, and no reset when its
# last client leaves (-noreset): a server resetting between two xdotool calls refuses the
# emulator that connects meanwhile.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 30 test -s "$work/display" || broken "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

run_edit() {  # COMMAND STATE
  local command="${1//\{\}/$2}"
  [[ "$command" == "$1" ]] && command="$1 $2"
  bash -c "$command" >"$work/edit.log" 2>&1 || { cat "$work/edit.log" >&2; fail "the edit command failed: $command"; }
}

# Each run of an emulator starts from a fresh HOME holding only the folders it writes into.
fresh_home() {
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  rm -rf "$HOME"
  mkdir -p "$HOME/.fceux/fcs" "$HOME/.fceux/sav" "$HOME/.mednafen/mcs" \
    "$XDG_DATA_HOME/nestopia/state" "$XDG_DATA_HOME/nestopia/save" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

# Starts the emulator in the background and waits for its window (title matching WINDOW, a
# regular expression). A start that ends before its window shows did nothing and is made again,
# 3 times at most: on a loaded machine an emulator now and then fails to reach the display.
start_emulator() {  # NAME WINDOW LOG COMMAND...
  emulator_name=$1 window_title=$2 emulator_log=$3
  shift 3
  local start
  for start in 1 2 3; do
    "$@" >>"$emulator_log" 2>&1 &
    emulator_pid=$!
    wait_for 60 window_or_end || broken "no $emulator_name window"
    [[ -n "$window" ]] && return 0
    wait "$emulator_pid" || true
    echo "check_emulator: $emulator_name ended before its window showed (start $start)" >>"$emulator_log"
  done
  emulator_pid=""
  broken "$emulator_name ended before its window showed, at each of 3 starts ($(tail -n3 "$emulator_log"))"
}
window_or_end() { window_shown || stopped; }

# The emulator's window, in $window: a visible one of its own whose title matches $window_title.
window_shown() { window=$(own_window "$emulator_pid" "$window_title"); }

find_window() {
  window_shown && return 0
  running || broken "$emulator_name died ($(tail -n2 "$emulator_log"))"
  return 1
}

stopped_emulator() {  # NAME: waits for the emulator's end, which it was told to come to
  wait_for 30 stopped || broken "$1 did not quit"
  wait "$emulator_pid" || true
  emulator_pid=""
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

# The cartridge fills the work RAM within 5 frames of reset and copies it at least once a frame;
# the checks let this many frames pass before a state is taken or after one is loaded.
frames_needed=8

# --- Mednafen: -autosave 1 loads the .mca at start and writes it at exit (SIGTERM); the battery
# file written at exit shows the copy loop's work. F5 writes the slot state .mc0 between two
# frames: each .mc0 seen written is a frame gone by. Mednafen truncates the .mc0 and then writes
# it, a moment later (long under load): only the written file counts, not its truncation too.
mednafen_start() {
  start_emulator mednafen "" "$work/mednafen.log" mednafen -autosave 1 -sound 0 "$rom"
}

mednafen_slot() {  # its time and size
  local slot=("$HOME"/.mednafen/mcs/wram.*.mc0)
  stat -c '%.9Y %s' "${slot[0]}" 2>/dev/null || echo none
}
mednafen_slot_written() {  # BEFORE
  local now
  now=$(mednafen_slot)
  [[ $now != "$1" && $now != none && $now != *" 0" ]]
}

mednafen_frames() {
  local before _
  for _ in $(seq "$frames_needed"); do
    before=$(mednafen_slot)
    press F5 mednafen_slot_written "$before" || broken "mednafen wrote no slot state for F5 ($(tail -n2 "$emulator_log"))"
  done
}

mednafen_stop() {
  kill -TERM "$emulator_pid"
  stopped_emulator mednafen
}

mednafen_save() {  # STATE
  fresh_home
  mednafen_start
  mednafen_frames
  mednafen_stop
  local mca=("$HOME"/.mednafen/mcs/wram.*.mca)
  [[ -f "${mca[0]}" ]] || broken "mednafen wrote no .mca"
  cp "${mca[0]}" "$1"
  basename "${mca[0]}" >"$work/mca_name"
}

mednafen_load() {  # STATE DUMP
  fresh_home
  cp "$1" "$HOME/.mednafen/mcs/$(cat "$work/mca_name")"
  mednafen_start
  mednafen_frames
  mednafen_stop
  local sav=("$HOME"/.mednafen/sav/wram.*.sav)
  [[ -f "${sav[0]}" ]] || fail "mednafen wrote no battery file"
  cp "${sav[0]}" "$2"
}

# --- Nestopia (FLTK): its own keys, whatever the fonts make of its menus: F5 quick-saves into
# slot 0, F7 loads slot 0, F6 saves slot 1 (each says so on stderr, between two frames), Alt+Q
# quits (writing the battery file). The shim gives SDL a refresh rate under Xvfb, and SDL's
# dummy audio keeps it from waiting on a sound device.
nestopia_log="$work/nestopia.log"
nestopia_start() {
  [[ -n "$shim" ]] || broken "nestopia needs --shim"
  # The title becomes the cartridge's name once the cartridge runs.
  start_emulator nestopia '^wram$' "$nestopia_log" env LD_PRELOAD="$shim" nestopia "$rom"
}

nestopia_lines() { grep -c -- "$1" "$nestopia_log" || true; }
nestopia_said() { [[ $(nestopia_lines "$1") -gt $2 ]]; }

nestopia_key() {  # KEY LINE: presses KEY and waits for one more LINE in nestopia's log
  local before
  before=$(nestopia_lines "$2")
  press "$1" nestopia_said "$2" "$before" || broken "nestopia did not answer $1 with \"$2\" ($(tail -n2 "$emulator_log"))"
}

nestopia_frames() {
  local _
  for _ in $(seq "$frames_needed"); do
    nestopia_key F6 "State Saved: .*wram_1.nst"
  done
}

nestopia_quit() {
  press alt+q stopped || broken "nestopia did not quit"
  stopped_emulator nestopia
}

nestopia_save() {  # STATE
  fresh_home
  nestopia_start
  nestopia_frames
  nestopia_key F5 "State Saved: .*wram_0.nst"
  nestopia_quit
  local state="$XDG_DATA_HOME/nestopia/state/wram_0.nst"
  [[ -s "$state" ]] || broken "nestopia wrote no quick save"
  cp "$state" "$1"
}

nestopia_load() {  # STATE DUMP
  fresh_home
  cp "$1" "$XDG_DATA_HOME/nestopia/state/wram_0.nst"
  nestopia_start
  nestopia_key F7 "State Loaded: .*wram_0.nst"
  nestopia_frames
  nestopia_quit
  local sav="$XDG_DATA_HOME/nestopia/save/wram.sav"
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
