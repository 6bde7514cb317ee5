# Sourced by the kill tests. kill_at_write N STRACE_OPTION... COMMAND...: runs COMMAND under
# strace (its options first, e.g. -u USER) and kills it (SIGKILL) at the entry of its Nth
# pwrite64, so that the kill lands between two writes; returns once it is dead. Fails, after
# COMMAND has run to its end, when COMMAND makes fewer than N writes.
#
# strace injects the kill in the system call's entry stop: the kernel skips a system call whose
# caller has a fatal signal pending, so the Nth write never happens. strace reaps its command
# (its files closed, its lock gone) and ends as it did: by SIGKILL only when the Nth write came.
kill_at_write() {
  local n=$1 status=0
  shift
  # The shell's word on a killed command goes with the command's output.
  { strace -o /dev/null -e trace=pwrite64 -e "inject=pwrite64:signal=KILL:when=$n" "$@"; } \
    >/dev/null 2>&1 || status=$?
  [[ $status -eq $((128 + 9)) ]]
}
