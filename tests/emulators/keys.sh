# Sourced by the checks that drive an emulator with its own keys, after wait_for.sh.

# own_window PID [TITLE]: prints a visible window of process PID whose title matches TITLE (a
# regular expression; any by default), status 1 when it has none. xdotool's search by pid also
# gives the root window, which no process owns: only a window whose _NET_WM_PID is PID counts.
own_window() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$1" --name "${2:-}" 2>/dev/null); do
    if [[ "$(xdotool getwindowpid "$candidate" 2>/dev/null)" == "$1" ]]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# hold_key WINDOW KEY COMMAND...: gives WINDOW the keyboard and holds KEY (xdotool's name) down
# until COMMAND succeeds, 2 s at most, then lets it go; status 1 when COMMAND did not succeed.
# Mednafen, and FCEUX for its hotkeys, read the keyboard's state once a frame and never see a key
# let go between two reads: on a loaded machine, with slow frames, that is nearly every tap. Held
# until answered, a key is one press however slow the frames, on a display without auto-repeat
# (Xvfb -r).
hold_key() {
  local window=$1 key=$2 status=0
  shift 2
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || echo "the window $window took no focus" >&2
  xdotool keydown "$key"
  wait_for 2 "$@" || status=1
  xdotool keyup "$key"
  return "$status"
}
