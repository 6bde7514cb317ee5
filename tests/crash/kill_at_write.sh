# Sourced by the kill tests. kill_at_write N STRACE_OPTION... COMMAND...: runs COMMAND under
# strace (its options first, e.g. -u USER), holds it at the entry of its Nth pwrite64 and kills
# it there (SIGKILL), so that the kill lands between two writes; returns once it is dead. Fails,
# after COMMAND has run to its end, when COMMAND makes fewer than N writes.

pwrite_held() {  # the tracee sits in a tracing stop at the entry of pwrite64 (x86_64: 18)
  local pid=$1
  [[ -r /proc/$pid/stat ]] || return 1
  [[ $(awk '{print $3}' "/proc/$pid/stat") == t ]] || return 1
  [[ $(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null) == 18 ]]
}

kill_at_write() {
  local n=$1
  shift
  # Held for up to a minute, which the look below finds however loaded the machine; the kill
  # ends the hold at once.
  strace -o /dev/null -e trace=pwrite64 -e "inject=pwrite64:delay_enter=60000000:when=$n" \
    "$@" >/dev/null 2>&1 &
  local tracer=$! held= tracee wait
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
    return 1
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
}
