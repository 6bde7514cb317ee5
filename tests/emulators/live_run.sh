# Sourced by the live checks: RetroArch with one of its NES cores, or FCEUX with tarn's Lua script,
# under an Xvfb of its own, with its own HOME, configuration, fonts and command port, started,
# asked and stopped. Needs $command (udp_command), $keep and $emulator (retroarch or fceux) set,
# for RetroArch $core (the core's file), and $tarn and $relay (udp_relay) for check_game_change;
# gives $work, $port and the functions.

source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
source "$(dirname "${BASH_SOURCE[0]}")/keys.sh"

export PATH="$PATH:/usr/games"
work="$(mktemp -d)"
xvfb_pid=""
retroarch_pid=""
fceux_pid=""
helper_pids=()  # the checks' own helpers running beside RetroArch
port_lock_files=()  # the locks of the ports the check took (free_port), removed at its end
pane_socket="$work/tmux.socket"  # the tmux server of the editor's pane, if a check starts one
cleanup() {
  # Removed while still held, so that no other check takes a lock on a file about to go.
  rm -f ${port_lock_files[@]+"${port_lock_files[@]}"}
  [[ -S "$pane_socket" ]] && pane kill-server 2>/dev/null || true
  for pid in ${helper_pids[@]+"${helper_pids[@]}"}; do
    kill "$pid" 2>/dev/null || true
  done
  # RetroArch, its session bus and dbus-run-session share the process group the start made.
  [[ -n "$retroarch_pid" ]] && kill -- "-$retroarch_pid" 2>/dev/null || true
  [[ -n "$fceux_pid" ]] && kill -KILL "$fceux_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  if [[ -n "$keep" ]]; then
    mkdir -p "$keep" && cp -r "$work"/. "$keep"/
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The lines name the check and, for RetroArch, its core: "check_retroarch (fceumm): ...".
core=${core:-}
label="check_$emulator${core:+ ($(basename "$core" _libretro.so))}"
fail() { echo "$label: $*" >&2; exit 1; }
broken() { echo "$label: $*" >&2; exit 2; }
say() { echo "$label: $*"; }

# free_port NAME: puts in the variable NAME a port that nothing holds, for an emulator or a relay
# to bind. It lies below the system's range of ephemeral ports, which it hands to client sockets
# meanwhile, and is kept for the check's life by a lock that the checks running side by side
# share: between a port's choice and the emulator's bind, another check could choose it too.
port_locks=/tmp/tarn-emulator-ports-$UID
free_port() {
  local -n chosen=$1
  local candidate lock _
  mkdir -p "$port_locks"
  for _ in $(seq 100); do
    candidate=$("$command" --free-port) || broken "udp_command --free-port failed"
    exec {lock}>"$port_locks/$candidate"
    if flock -n "$lock"; then
      port_lock_files+=("$port_locks/$candidate")
      chosen=$candidate
      return 0
    fi
    exec {lock}>&-
  done
  broken "no free port that another check has not reserved"
}
free_port port

# A port where nothing answers, in $silent_port: held, never answered, by udp_command until the
# check ends, so that no emulator or relay of a check beside this one takes it meanwhile.
hold_silent_port() {
  rm -f "$work/silent_port"
  "$command" --hold-port >"$work/silent_port" &
  helper_pids+=("$!")
  wait_for 10 test -s "$work/silent_port" || broken "udp_command --hold-port gave no port"
  silent_port=$(cat "$work/silent_port")
}

# The fonts of the emulator checks' own fontconfig (fonts.conf), nothing of the machine's.
export FONTCONFIG_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fonts.conf"
unset FONTCONFIG_PATH
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME/.fceux/fcs" "$HOME/.fceux/sav" "$work/saves" "$work/states"

# No auto-repeat and no reset when the last client leaves (see check_emulator.sh).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 30 test -s "$work/display" || broken "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

# The settings the checks depend on; EXTRA_SETTINGS (lines) adds to them.
write_config() {
  cat >"$work/retroarch.cfg" <<CFG
libretro_directory = "$(dirname "$core")"
libretro_info_path = "/usr/share/libretro/info"
network_cmd_enable = "true"
network_cmd_port = "$port"
quit_press_twice = "false"
config_save_on_exit = "false"
pause_nonactive = "false"
audio_driver = "null"
menu_driver = "rgui"
cheevos_enable = "false"
savefile_directory = "$work/saves"
savestate_directory = "$work/states"
${EXTRA_SETTINGS:-}
CFG
}

# RetroArch with ROM, once it answers GET_STATUS with a game running; without ROM its menu alone,
# once it answers GET_STATUS CONTENTLESS.
ra_status="^GET_STATUS PLAYING nes,"
ra_start() {  # [ROM]
  [[ -f $core ]] || broken "no RetroArch core $core"
  command -v retroarch >/dev/null || broken "no retroarch"
  write_config
  "$command" "$port" GET_STATUS >/dev/null 2>&1 && broken "port $port is taken by another emulator"
  local game=(-L "$core" "${1:-}")
  ra_status="^GET_STATUS PLAYING nes,"
  if [[ $# -eq 0 ]]; then
    game=()
    ra_status="^GET_STATUS CONTENTLESS"
  fi
  setsid dbus-run-session -- retroarch --config "$work/retroarch.cfg" ${game[@]+"${game[@]}"} \
    --verbose >>"$work/retroarch.log" 2>&1 &
  retroarch_pid=$!
  # Until its port answers (a closed port refuses at once, hence the pause), 120 s at most: a
  # loaded machine takes long to set up its GL context.
  wait_for 120 ra_started ||
    broken "retroarch does not answer GET_STATUS on port $port ($(tail -n3 "$work/retroarch.log"))"
}

# RetroArch answers with the status it was started for; it dying meanwhile ends the check.
ra_started() {
  "$command" "$port" GET_STATUS 2>/dev/null | grep -q "$ra_status" && return 0
  kill -0 "$retroarch_pid" 2>/dev/null || broken "retroarch died at start ($(tail -n3 "$work/retroarch.log"))"
  return 1
}
ra_gone() { ! kill -0 "$retroarch_pid" 2>/dev/null; }

# RetroArch's process is there and it still answers.
ra_alive() {
  kill -0 "$retroarch_pid" 2>/dev/null || fail "RetroArch is gone ($(tail -n3 "$work/retroarch.log"))"
  "$command" "$port" GET_STATUS | grep -q "$ra_status" || fail "RetroArch no longer answers"
}

ra_quit() {
  "$command" "$port" QUIT --no-reply
  wait_for 10 ra_gone || broken "retroarch did not quit"
  wait "$retroarch_pid" || true
  retroarch_pid=""
}

# The Lua script's link: udp (lua-socket), or files (TARN_FCEUX_LINK=files, in a runtime folder of
# the run's own).
fceux_link=${fceux_link:-udp}
if [[ $fceux_link == files ]]; then
  export TARN_FCEUX_LINK=files XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
fi

# One request to the Lua script and its reply, through its link; status 1 when none comes in 1 s.
script_ask() {  # REQUEST
  if [[ $fceux_link == udp ]]; then
    "$command" "$port" "$1"
    return
  fi
  local base="$XDG_RUNTIME_DIR/tarn-fceux-$port"
  rm -f "$base.reply"
  printf '%s' "$1" >"$base.request.new" && mv "$base.request.new" "$base.request"
  for _ in $(seq 100); do
    if [[ -f "$base.reply" ]]; then
      cat "$base.reply" && echo && rm -f "$base.reply"
      return 0
    fi
    sleep 0.01
  done
  rm -f "$base.request"
  return 1
}

# FCEUX with ROM and tarn's Lua script LUA, once the script answers.
fceux_start() {  # LUA ROM
  command -v fceux >/dev/null || broken "no fceux"
  # Without lua-socket the script answers through its files and the port stays silent.
  if [[ $fceux_link == udp ]] &&
    ! dpkg-query -W -f='${Status}' lua-socket 2>/dev/null | grep -q "install ok installed"; then
    broken "the Lua script's UDP link needs Debian's package lua-socket, which is not installed"
  fi
  TARN_FCEUX_PORT=$port fceux --sound 0 --loadlua "$1" "$2" >>"$work/fceux.log" 2>&1 &
  fceux_pid=$!
  wait_for 60 fceux_started ||
    broken "the Lua script does not answer on port $port ($(tail -n3 "$work/fceux.log"))"
}

# The Lua script answers; FCEUX dying meanwhile ends the check.
fceux_started() {
  [[ "$(script_ask S 2>/dev/null)" == "S nes "* ]] && return 0
  # The mark of the script's files: its Lua found no lua-socket.
  if [[ $fceux_link == udp && -f "${XDG_RUNTIME_DIR:-$HOME}/tarn-fceux-$port.ready" ]]; then
    broken "FCEUX's Lua finds no socket module (Debian's package lua-socket): the script answers through its files"
  fi
  kill -0 "$fceux_pid" 2>/dev/null || broken "fceux died at start ($(tail -n3 "$work/fceux.log"))"
  return 1
}
fceux_gone() { ! kill -0 "$fceux_pid" 2>/dev/null; }

fceux_alive() {
  kill -0 "$fceux_pid" 2>/dev/null || fail "FCEUX is gone ($(tail -n3 "$work/fceux.log"))"
  [[ "$(script_ask S)" == "S nes "* ]] || fail "the Lua script no longer answers"
}

# FCEUX does not end on SIGTERM while a Lua script runs: 5 s, then SIGKILL.
fceux_stop() {
  kill "$fceux_pid" 2>/dev/null || true
  wait_for 5 fceux_gone || true
  kill -KILL "$fceux_pid" 2>/dev/null || true
  wait "$fceux_pid" 2>/dev/null || true
  fceux_pid=""
}

# COUNT bytes of the work RAM from OFFSET (hexadecimal), as READ_CORE_RAM or the script's R
# gives them.
peek() {  # OFFSET COUNT
  local reply
  if [[ $emulator == fceux ]]; then
    reply=$(script_ask "R $(printf '%X' $((0x6000 + $1))) $2") || fail "no answer to R"
    echo "${reply#R * }"
  else
    reply=$("$command" "$port" "READ_CORE_RAM $(printf '%X' $((0x800 + $1))) $2") ||
      fail "no answer to READ_CORE_RAM"
    echo "${reply#READ_CORE_RAM * }"
  fi
}

# Reads until the work RAM holds BYTES at OFFSET, for 10 s at most: the cartridge's copy loop
# takes a few milliseconds.
wait_bytes() {  # OFFSET BYTES
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    [[ "$(peek "$1" "$(wc -w <<<"$2")")" == "$2" ]] && return 0
  done
  echo "$label: at offset $1: $(peek "$1" "$(wc -w <<<"$2")"), expected $2" >&2
  return 1
}

# Waits until udp_relay (PID) listens, which it says in $work/relay.out; its end first ends the
# check: tarn's datagrams to a relay not yet listening would find nothing answering.
relay_ready() {  # PID
  wait_for 30 relay_listens "$1" || broken "udp_relay did not start listening"
}
relay_listens() {
  [[ -s "$work/relay.out" ]] && return 0
  kill -0 "$1" 2>/dev/null || broken "udp_relay ended at its start"
  return 1
}

# The game changes a field between tarn's read and its write: udp_relay ($relay) passes tarn's
# datagrams on to the emulator and, after tarn's first read, sends CHANGE (Guy spends magic
# points: the current ones, at 0x18E, become 3) to the emulator itself. Those keep the game's
# value; the user's fields (gold 111111, the fourth member's vitality 77) land.
check_game_change() {  # CHANGE READ_REPLY_PREFIX
  local relay_port relay_pid
  free_port relay_port
  rm -f "$work/relay.out"  # an earlier relay's "ready"
  "$relay" "$relay_port" "$port" 1 "$1" "$2" >"$work/relay.out" &
  relay_pid=$!
  helper_pids+=("$relay_pid")
  relay_ready "$relay_pid"
  "$tarn" set --live "$emulator:$relay_port" gold=111111 party.4.vitality=77 >"$work/set.log" 2>&1 ||
    { cat "$work/set.log" >&2; fail "tarn set --live through the relay failed"; }
  kill "$relay_pid"
  wait "$relay_pid" 2>/dev/null || true
  wait_bytes 0x101C "07 B2 01" && wait_bytes 0x11D2 "4D" && wait_bytes 0x11E2 "4D" ||
    fail "the user's fields did not land when the game changed another"
  wait_bytes 0x118E "03 00" || fail "the save undid the game's own change"
  say "a field the game changed between tarn's read and write keeps the game's value"
}

# The emulator's process is there and it still answers.
emulator_alive() {
  if [[ $emulator == fceux ]]; then fceux_alive; else ra_alive; fi
}

# tarn set --live and the editor with a key script, on the live cartridge: what each saved is what
# the cartridge's code reads (its copy at $7000+N). set: gold 123456 (40 E2 01), Frionel's
# strength 50 (0x32) and its mirror; the editor: gold 654321 (F1 FB 09), Maria's strength 60 (0x3C).
check_set_and_editor() {
  "$tarn" set --live "$emulator:$port" gold=123456 party.1.strength=50 >"$work/set.log" 2>&1 ||
    { cat "$work/set.log" >&2; fail "tarn set --live failed"; }
  wait_bytes 0x101C "40 E2 01" && wait_bytes 0x1110 "32" && wait_bytes 0x1120 "32" ||
    fail "the cartridge's code does not read what set --live wrote"
  say "set --live: the game's code reads gold 123456 and strength 50"
  emulator_alive
  printf '%s' "{Enter} 21654321{Enter} 32{Down*2}{Enter}60{Enter}{Esc}53 4" >"$work/keys"
  "$tarn" --headless --live "$emulator:$port" --keys "$work/keys" --text "$work/editor.txt" ||
    { cat "$work/editor.txt" >&2; fail "the editor ended with status $?"; }
  wait_bytes 0x101C "F1 FB 09" && wait_bytes 0x1150 "3C" && wait_bytes 0x1160 "3C" ||
    fail "the cartridge's code does not read what the editor saved"
  wait_bytes 0x1110 "32" || fail "the editor's save undid set --live's strength"
  say "editor --live: the game's code reads gold 654321 and Maria's strength 60"
  emulator_alive
}

# A tarn command that must be refused: status 1, exactly EXPECTED_LINE on stderr, nothing on
# stdout, and the emulator still running and answering.
refused() {  # EXPECTED_LINE TARN_ARGUMENTS...
  local expected="$1" status=0
  shift
  "$tarn" "$@" >"$work/refused.out" 2>"$work/refused.err" || status=$?
  [[ $status -eq 1 ]] || fail "tarn $* ended with status $status, not 1"
  [[ "$(cat "$work/refused.err")" == "$expected" ]] ||
    fail "tarn $* said: $(cat "$work/refused.err") (expected: $expected)"
  [[ ! -s "$work/refused.out" ]] || fail "tarn $* printed: $(cat "$work/refused.out")"
  emulator_alive
}

# With the plain pattern cartridge running, whose work RAM no save of this game can hold, the
# mapping check refuses set --live: one line, nothing written, the emulator still running.
check_mapping_refused() {  # NAME (as tarn's lines name the emulator)
  local before
  wait_bytes 0x1000 "03 0A 11" || broken "the cartridge did not start"
  before=$(peek 0 752)
  refused "tarn: $1 on 127.0.0.1:$port: the addresses do not hold this game's work RAM (gold 14012103 is over 9999999); nothing is written" \
    set --live "$emulator:$port" gold=5
  [[ "$(peek 0 752)" == "$before" ]] || fail "the refused command changed the work RAM"
  say "the mapping check refuses another cartridge's RAM: nothing written, $1 still running"
}

# What the game itself would write: COUNT bytes at OFFSET, as WRITE_CORE_RAM or the script's W.
poke() {  # OFFSET BYTES
  if [[ $emulator == fceux ]]; then
    script_ask "W $(printf '%X' $((0x6000 + $1))) $2" >/dev/null || fail "no answer to W"
  else
    "$command" "$port" "WRITE_CORE_RAM $(printf '%X' $((0x800 + $1))) $2" --no-reply
  fi
}

# The command that writes BYTES at OFFSET, for udp_relay to send as the game's change.
game_write() {  # OFFSET BYTES
  if [[ $emulator == fceux ]]; then
    echo "W $(printf '%X' $((0x6000 + $1))) $2"
  else
    echo "WRITE_CORE_RAM $(printf '%X' $((0x800 + $1))) $2"
  fi
}

# Runs tarn ARGUMENTS through udp_relay, which makes CHANGE (OFFSET BYTES) as the game after
# tarn's first read; the status and stderr in $work/relayed.status and $work/relayed.err.
through_relay() {  # OFFSET BYTES TARN_ARGUMENTS...
  local relay_port relay_pid status=0 prefix="READ_CORE_RAM "
  [[ $emulator == fceux ]] && prefix="R "
  free_port relay_port
  rm -f "$work/relay.out"  # an earlier relay's "ready"
  "$relay" "$relay_port" "$port" 1 "$(game_write "$1" "$2")" "$prefix" >"$work/relay.out" &
  relay_pid=$!
  helper_pids+=("$relay_pid")
  relay_ready "$relay_pid"
  shift 2
  "${@//RELAY/$emulator:$relay_port}" >"$work/relayed.out" 2>"$work/relayed.err" || status=$?
  echo "$status" >"$work/relayed.status"
  kill "$relay_pid"
  wait "$relay_pid" 2>/dev/null || true
}

# The editor with KEYS from gold 12345, through the relay that has the game set gold to 1 after
# the editor's first read; the screen it ends on must hold the line SHOWN (a grep pattern).
stale_editor() {  # KEYS SHOWN FAILURE
  poke 0x1C "39 30 00"
  wait_bytes 0x101C "39 30 00" || fail "the cartridge did not take gold 12345"
  printf '%s' "$1" >"$work/keys"
  through_relay 0x1C "01 00 00" "$tarn" --headless --live RELAY --keys "$work/keys" \
    --text "$work/stale.txt"
  grep -q "$2" "$work/stale.txt" || { cat "$work/stale.txt" >&2; fail "$3"; }
}

# The running game as it is now, each case checked in what the cartridge's code reads (its copy
# at $7000+N): the editor's screen shows a value the game changed after tarn's read; a field both
# the game and set changed is refused; many fields changed at once (a whole other game) is
# refused; --watch prints a change the game made; set --json takes show --json through jq. The
# cases with the relay run over UDP only.
check_live_cases() {
  local gold_at=0x1C
  if [[ $emulator == retroarch || $fceux_link == udp ]]; then
    # The stale value: the game sets gold to 1 after the editor's read at the start; the gold
    # screen, opened later, shows 1 (the run ends there), and the player's 12345 typed there
    # lands ("Game saved!!!" and the game reads it).
    stale_editor "{Enter} 21" "You have this much \$ 1$" "the gold screen did not show the game's 1"
    stale_editor "{Enter} 2112345{Enter} 53" "Game saved!!!" "the save of 12345 did not say so"
    wait_bytes 0x101C "39 30 00" || fail "the player's 12345 did not land over the game's 1"
    say "stale value: the gold screen showed the game's 1, and 12345 typed there landed"

    # A conflict on one field: the game sets gold to 1, set --live gold=111111 is refused.
    through_relay $gold_at "01 00 00" "$tarn" set --live RELAY gold=111111 party.1.agility=40
    [[ "$(cat "$work/relayed.status")" == 1 ]] || fail "a conflict on gold was not refused"
    grep -q "as by this command: gold; nothing is written" "$work/relayed.err" ||
      fail "the conflict was not named: $(cat "$work/relayed.err")"
    wait_bytes 0x101C "01 00 00" || fail "the refused set wrote gold"
    say "conflict on gold: refused by name, the game's gold kept"

    # A whole other game: nine inventory slots change at once after tarn's read.
    through_relay 0x60 "01 02 03 04 05 06 07 08 09" "$tarn" set --live RELAY gold=5
    [[ "$(cat "$work/relayed.status")" == 1 ]] || fail "a whole other game was written into"
    grep -q "The game changed since tarn read it (a state loaded?): read it again with (1)" \
      "$work/relayed.err" || fail "another game not told: $(cat "$work/relayed.err")"
    wait_bytes 0x101C "01 00 00" || fail "the refused set wrote into the other game"
    say "a whole other game between read and save: refused, nothing written"
  fi

  # --watch: one line at once, another when the game changes the gold.
  "$tarn" show --live "$emulator:$port" --watch --json >"$work/watch.out" 2>"$work/watch.err" &
  local watch_pid=$!
  helper_pids+=("$watch_pid")
  wait_for 10 test -s "$work/watch.out" || fail "--watch printed nothing"
  poke $gold_at "4D 01 00"
  wait_for 10 bash -c "[[ \$(wc -l <'$work/watch.out') -ge 2 ]]" ||
    fail "--watch did not print the game's change"
  kill "$watch_pid"
  wait "$watch_pid" 2>/dev/null || true
  [[ "$(sed -n 2p "$work/watch.out" | jq .gold)" == 333 ]] ||
    fail "--watch's second line: $(sed -n 2p "$work/watch.out")"
  say "--watch printed the game's change of gold to 333"

  # show --live --json | jq | set --live --json -
  "$tarn" show --live "$emulator:$port" --json | jq '.gold = 424242' |
    "$tarn" set --live "$emulator:$port" --json - || fail "set --live --json - failed"
  wait_bytes 0x101C "32 79 06" || fail "the cartridge does not read the gold set through jq"
  say "show --live --json | jq | set --live --json -: the game reads gold 424242"
  emulator_alive
}

# With the cartridge that sets Frionel's soul back to 5 on every pass of its loop, set --live
# names the field the game put back (status 1) once the game has run, and the other field lands.
check_put_back() {  # NAME (as tarn's lines name the emulator)
  wait_bytes 0x101C "39 30 00" && wait_bytes 0x1114 "05" || broken "the cartridge did not start"
  refused "tarn: $1 on 127.0.0.1:$port: The game put back: party.1.soul" \
    set --live "$emulator:$port" party.1.soul=60 gold=4321
  wait_bytes 0x101C "E1 10 00" || fail "the field the game keeps did not land"
  wait_bytes 0x1114 "05" || fail "the game did not put its soul back"
  say "a field the game puts back at once is named; the other landed"
}

# The editor in a tmux pane of the check's own server (80x25), driven a key at a time, its screen
# read back with capture-pane: a check acts on the emulator between the editor's steps.
pane() { tmux -u -f /dev/null -S "$pane_socket" "$@"; }
pane_start() {  # TARN_ARGUMENTS...
  pane new-session -d -s tarn -x 80 -y 25 "env TERM=tmux-256color $(printf '%q ' "$tarn" "$@")"
}
pane_keys() {  # KEY... (tmux's key names; a longer word is typed a character at a time)
  local key i
  for key in "$@"; do
    if [[ ${#key} -gt 1 && $key =~ ^[0-9]+$ ]]; then
      for ((i = 0; i < ${#key}; i++)); do pane send-keys -t tarn "${key:i:1}"; done
    else
      pane send-keys -t tarn "$key"
    fi
  done
}
# The pane's text as one line, the screen's own line breaks and runs of spaces as one space.
pane_text() { pane capture-pane -p -t tarn | tr '\n' ' ' | tr -s ' '; }
pane_shows() { [[ "$(pane_text)" == *"$1"* ]]; }
pane_lacks() { ! pane_shows "$1"; }
# Waits 20 s at most until CONDITION (pane_shows or pane_lacks) holds for TEXT.
wait_screen() {  # CONDITION TEXT FAILURE
  wait_for 20 "$1" "$2" || { pane capture-pane -p -t tarn >&2; fail "$3"; }
}

# Writes the work RAM's first bytes BYTES (as peek gives them), 64 at a time: a whole
# WRITE_CORE_RAM of them is longer than RetroArch takes in one command.
poke_all() {  # BYTES
  local bytes=($1) at
  for ((at = 0; at < ${#bytes[@]}; at += 64)); do
    poke "$at" "${bytes[*]:at:64}"
  done
}

# The editor in tmux: the gold screen opens (tarn reads the game), the player types 54321, and the
# main menu shows again, the save not yet asked for.
editor_edits_gold() {
  pane_start --terminal --live "$emulator:$port"
  pane_keys Enter
  editor_loaded_edits_gold
}

# From "Game loaded.": the gold screen, 54321 typed there, and back to the main menu.
editor_loaded_edits_gold() {
  wait_screen pane_shows "Game loaded." "the editor did not read the game"
  pane_keys Space 2
  wait_screen pane_shows "(1) Gold" "no edit menu"
  pane_keys 1
  wait_screen pane_shows 'You have this much $' "the gold screen did not open"
  pane_keys 54321 Enter
  wait_screen pane_shows "Change successful" "the gold of 54321 was not taken"
  pane_keys Space 5
  wait_screen pane_lacks "(1) Gold" "no main menu after the edit"
}

# The save of the main menu with another session of the game running, whose work RAM is OTHER:
# the window asks, "n" writes nothing, and the game's code still reads OTHER.
editor_save_asked() {  # OTHER WHAT
  pane_keys 3
  wait_screen pane_shows "Save anyway? (Y|N)" "$2: the save did not ask"
  pane_shows "The game changed since tarn read it (a state loaded?): read it again with (1)" ||
    { pane capture-pane -p -t tarn >&2; fail "$2: the question does not say the game changed"; }
  pane_keys n
  wait_screen pane_lacks "Save anyway?" "$2: the question stayed after n"
  [[ "$(peek 0 752)" == "$1" ]] || fail "$2: tarn wrote into the other session"
  wait_bytes 0x1000 "$1" || fail "$2: the game's code does not read the other session as it was"
}

# Then as the question says: "(1)" reads the game again (closing the game read before), the
# player types 54321 again, and the save lands in the session running now.
editor_reads_again_and_saves() {  # OTHER WHAT
  pane_keys 1
  wait_screen pane_shows "do you want to close this file" "$2: (1) did not offer to read again"
  pane_keys y
  wait_screen pane_shows "File cleared press any key" "$2: the game read before was not closed"
  pane_keys Space
  editor_loaded_edits_gold
  pane_keys 3
  wait_screen pane_shows "Game saved!!!" "$2: the save after reading again did not say so"
  pane kill-server
  gold_saved_into "$@"
}

# The game's code reads OTHER with the player's gold 54321 (31 D4 00) alone changed.
gold_saved_into() {  # OTHER WHAT
  local expected=($1)
  expected[0x1C]=31 expected[0x1D]=D4 expected[0x1E]=00
  wait_bytes 0x1000 "${expected[*]}" ||
    fail "$2: the game's code does not read the gold saved after reading again"
}

# The same in a script's form: show --json's object kept as the base, and the player's gold 54321
# given to set --json --base from it, which refuses another session (status 1, one line, nothing
# written) until show has read the game again.
show_base() {
  "$tarn" show --live "$emulator:$port" --json >"$work/base.json" || fail "show --live --json failed"
  jq '.gold = 54321' "$work/base.json" >"$work/edited.json"
}
set_from_base_refused() {  # OTHER WHAT
  refused "tarn: The game changed since tarn read it (a state loaded?): read it again with (1)" \
    set --live "$emulator:$port" --json - --base "$work/base.json" <"$work/edited.json"
  [[ "$(peek 0 752)" == "$1" ]] || fail "$2: set --json --base wrote into the other session"
}
set_from_base_again() {  # OTHER WHAT
  show_base
  "$tarn" set --live "$emulator:$port" --json - --base "$work/base.json" <"$work/edited.json" ||
    fail "$2: set --json --base after show read the game again failed"
  gold_saved_into "$@"
}
